#include "presentation/legal/widget_legal_acceptance_screen.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_qt_palette.h"
#include "presentation/legal/legal_documents_screen.h"
#include "presentation/shared/parent_cover.h"

#include <qcoro/qcorosignal.h>

namespace quillory {

WidgetLegalAcceptanceScreen::WidgetLegalAcceptanceScreen(QWidget* host)
    : host_(host)
{
}

QCoro::Task<bool> WidgetLegalAcceptanceScreen::showLegalAcceptanceScreen()
{
    if (!host_) {
        co_return false;
    }
    QWidget* window = host_->window();
    auto* page = new LegalDocumentsScreen(LegalDocumentTab::terms, window, true);
    page->setPalette(AppQtPalette::of(AppAppearance::themeOf(host_)));
    page->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(page, &LegalDocumentsScreen::finished, page, &QWidget::close);
    new ParentCover(*page);
    page->raise();
    page->show();
    page->setFocus(Qt::OtherFocusReason);
    const bool accepted = co_await qCoro(page, &LegalDocumentsScreen::finished);
    co_return accepted;
}

} // namespace quillory
