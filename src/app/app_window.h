#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QCloseEvent;
class QWindow;

namespace quillory {

// The program's one window, titled "Quillory". It exists (unshown) before the root view, so that
// start-up can put it back where the user left it before anything is drawn.
//
// Closing it quits the program. A close the user asks for first runs the close check, which may
// ask questions (text that cannot be saved, a library whose file went) and keep the window open;
// a close nobody can answer (a signal's) asks nothing.
class AppWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize defaultSize{1200, 800};

    explicit AppWindow(QWidget* parent = nullptr);
    // The root view goes first, while the dialogs and sheets over it still stand, so that it can
    // close them and wait for the work that waits on them.
    ~AppWindow() override;

    // The native window, created on first use; the window host works on it.
    QWindow* nativeWindow();
    void setRootView(QWidget* rootView);
    QWidget* rootView() const { return rootView_; }

    // Shows the window where start-up placed it.
    void showPlaced();
    // Shows the window again if it was minimised or hidden, raises it and asks for focus.
    void bringToFront();

    // Answers whether the window may close now; asked for every close the user starts, one at a
    // time (a second close while it runs is ignored). None closes at once.
    using CloseCheck = std::function<QCoro::Task<bool>()>;
    void setCloseCheck(CloseCheck check) { closeCheck_ = std::move(check); }
    // Closes without the check: nobody is there to answer (SIGTERM, a session logging out).
    void closeUnattended();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QCoro::Task<> checkThenClose();

    QPointer<QWidget> rootView_;
    CloseCheck closeCheck_;
    bool closeChecking_ = false;
    bool closeApproved_ = false;
    bool closingUnattended_ = false;
};

} // namespace quillory
