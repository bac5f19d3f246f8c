#pragma once

#include <QPointer>
#include <QWidget>

class QWindow;

namespace quillory {

// The program's one window, titled "Quillory". It exists (unshown) before the root view, so that
// start-up can put it back where the user left it before anything is drawn.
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

private:
    QPointer<QWidget> rootView_;
};

} // namespace quillory
