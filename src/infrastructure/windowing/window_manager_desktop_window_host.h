#pragma once

#include "infrastructure/windowing/desktop_window_host.h"

#include <QMetaObject>
#include <QPointer>
#include <QWindow>

#include <vector>

namespace quillory {

// The window host over a QWindow and the QScreen list. Bounds are the window's client area in
// device-independent pixels, the same coordinates as the screens' available geometry.
//
// Qt reports no end of a move or resize, so onWindowGeometryChangeEnded never fires; a window that
// is hidden (closed) reports a blur instead, so that a pending placement save is not lost.
// Geometry set on the QWindow of a QWidget that is not shown yet must be handed to the widget
// before it is shown, because QWidget::show() applies the widget's own size to its window.
class WindowManagerDesktopWindowHost final : public DesktopWindowHost {
public:
    explicit WindowManagerDesktopWindowHost(QWindow* window);
    ~WindowManagerDesktopWindowHost() override;

    void ensureInitialized() override;
    void addListener(DesktopWindowHostListener* listener) override;
    void removeListener(DesktopWindowHostListener* listener) override;

    WindowSnapshot snapshot() override;
    std::vector<WindowWorkArea> workAreas() override;

    void setBounds(const QRectF& bounds) override;
    void maximize() override;
    void unmaximize() override;
    void setFullScreen(bool enabled) override;

    void dispose() override;

private:
    QWindow& window();
    template <typename Notification> void notify(Notification notification);
    void onWindowStateChanged();

    QPointer<QWindow> window_;
    std::vector<DesktopWindowHostListener*> listeners_;
    std::vector<QMetaObject::Connection> connections_;
    bool hostInitialized_ = false;
    bool lastMaximized_ = false;
};

} // namespace quillory
