/*
 * Builds the window with a single centred label as its whole body, which the window owns as
 * central widget, and opens it at 1200 by 800.
 */
#include "app/main_window.h"

#include <QLabel>

namespace quillory {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("quilloryMainWindow"));
    setWindowTitle(QStringLiteral("Quillory"));
    auto* placeholder = new QLabel(QStringLiteral("Quillory"), this);
    placeholder->setObjectName(QStringLiteral("mainWindowPlaceholder"));
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
    resize(1200, 800);
}

} // namespace quillory
