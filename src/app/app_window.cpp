#include "app/app_window.h"

#include "core/utils/unhandled_error_zone.h"
#include "presentation/shared/accessibility/quillory_accessible_factory.h"

#include <QCloseEvent>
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

void AppWindow::closeUnattended()
{
    closingUnattended_ = true;
    close();
}

void AppWindow::closeEvent(QCloseEvent* event)
{
    if (!closeCheck_ || closeApproved_ || closingUnattended_) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    if (closeChecking_) {
        return;
    }
    closeChecking_ = true;
    UnhandledErrorZone::guard(checkThenClose());
}

QCoro::Task<> AppWindow::checkThenClose()
{
    QPointer<AppWindow> self(this);
    bool mayClose = true;
    try {
        QCoro::Task<bool> checking = closeCheck_();
        mayClose = co_await std::move(checking);
    } catch (...) {
        // A check that fails must not keep the user from quitting; its failure is still told.
        UnhandledErrorZone::report(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    closeChecking_ = false;
    if (mayClose && !closingUnattended_) {
        closeApproved_ = true;
        close();
    }
}

} // namespace quillory
