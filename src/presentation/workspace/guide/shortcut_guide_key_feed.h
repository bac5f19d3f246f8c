#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace quillory {

class ControlShortcutsOverlayController;

// Hands every key press and release of the program's window to the shortcut guide's gesture from
// the moment the window shows, before any workspace is there: a double tap of Control made while
// the library still opens is caught, and the guide shows once the workspace is up if the key is
// still held. An event counts as the user's on the window itself, while no dialog is open and no
// page is pushed over it; any other key event (a dialog's, a menu's) forgets the gesture.
class ShortcutGuideKeyFeed final : public QObject {
    Q_OBJECT

public:
    // `view` is a widget of the window (the root view); its window is read at each event, so the
    // feed may be made before the view is placed in it.
    ShortcutGuideKeyFeed(ControlShortcutsOverlayController& gesture, QWidget& view, QObject* parent = nullptr);
    ~ShortcutGuideKeyFeed() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOnTheWindow(const QObject* watched) const;

    ControlShortcutsOverlayController& gesture_;
    QPointer<QWidget> view_;
};

} // namespace quillory
