#include "app/app_window.h"

#include "presentation/shared/accessibility/quillory_accessible_factory.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace quillory {

AppWindow::AppWindow(QWidget* parent)
    : QWidget(parent)
{
    // Before any of the window's widgets is asked for its interface.
    QuilloryAccessibleFactory::install();
    setObjectName(QStringLiteral("quilloryMainWindow"));
    setWindowTitle(QStringLiteral("Quillory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Without a saved placement the window opens centred on the main display, no larger than it.
    QRect area(QPoint(0, 0), defaultSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        area.setSize(defaultSize.boundedTo(available.size()));
        area.moveCenter(available.center());
    }
    setGeometry(area);
}

QWindow* AppWindow::nativeWindow()
{
    winId();
    return windowHandle();
}

AppWindow::~AppWindow()
{
    delete rootView_;
}

void AppWindow::setRootView(QWidget* rootView)
{
    delete rootView_;
    rootView_ = rootView;
    layout()->addWidget(rootView);
}

void AppWindow::showPlaced()
{
    // QWidget::show() gives its window the widget's own size; a placement set on the native window
    // before the first show must reach the widget first.
    if (!isVisible() && windowHandle() != nullptr) {
        const auto states = windowHandle()->windowStates();
        setGeometry(windowHandle()->geometry());
        windowHandle()->setWindowStates(states);
    }
    show();
}

void AppWindow::bringToFront()
{
    Qt::WindowStates states = windowState();
    states.setFlag(Qt::WindowMinimized, false);
    setWindowState(states);
    show();
    raise();
    activateWindow();
}

} // namespace quillory
