#pragma once

#include "infrastructure/windowing/desktop_window_host.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::testing {

// A window host that behaves like a simple window manager: maximizing or entering full screen
// fills the first work area and leaving restores the earlier bounds. It records every call, can
// fail any named operation, and lets a test send the host's notifications.
class FakeDesktopWindowHost final : public DesktopWindowHost {
public:
    FakeDesktopWindowHost(QRectF bounds, std::vector<WindowWorkArea> workAreas);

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

    // The operation with this name ("snapshot", "setBounds", ...) throws from now on.
    void failOn(const QString& operation) { failingOperation_ = operation; }
    // Calls that changed the window, e.g. "setBounds 10,20 800x600", "maximize".
    const QStringList& windowCalls() const { return windowCalls_; }
    void clearWindowCalls() { windowCalls_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    bool isInitialized() const { return initialized_; }

    // The user moved or resized the window to `bounds`.
    void userMovesTo(const QRectF& bounds);
    void userMaximizes();
    void enterFullScreen();
    void notifyBlurred();

    WindowSnapshot state() const { return state_; }

private:
    void check(const QString& operation) const;
    template <typename Notification> void notify(Notification notification);

    WindowSnapshot state_;
    std::optional<QRectF> restoreBounds_;
    std::vector<WindowWorkArea> workAreas_;
    std::vector<DesktopWindowHostListener*> listeners_;
    QStringList windowCalls_;
    std::optional<QString> failingOperation_;
    bool initialized_ = false;
};

// A single 1920x1080 display.
std::vector<WindowWorkArea> singleFullHdWorkArea();

} // namespace quillory::testing
