/*
 * Fills the page with its palette's background and leaves the layout to keep the indicator centred
 * at its own size; the indicator is a child and goes with the page.
 */
#include "presentation/app_shell/app_loading_screen.h"

#include "presentation/widgets/circular_progress_indicator.h"

#include <QVBoxLayout>

namespace quillory {

AppLoadingScreen::AppLoadingScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appLoadingScreen"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* indicator = new CircularProgressIndicator(28, this);
    indicator->setObjectName(QStringLiteral("appLoadingIndicator"));
    layout->addWidget(indicator, 0, Qt::AlignCenter);
}

} // namespace quillory
