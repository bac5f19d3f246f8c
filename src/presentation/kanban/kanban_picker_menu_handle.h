#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace quillory {

// The board's keyboard way into one toolbar picker's menu. The picker is attached while it is
// on screen and laid out; a shortcut pressed before that (the board being built in the same turn
// as the press, or not shown yet) is remembered and opens the menu as soon as the picker is
// attached, and a second press before then takes the request back.
class KanbanPickerMenuHandle final : public QObject {
    Q_OBJECT

public:
    struct Menu {
        std::function<bool()> isOpen;
        // Opens the menu as the shortcut does (the status menu with the focus on its first option).
        std::function<void()> openFromKeyboard;
        std::function<void()> close;
    };

    KanbanPickerMenuHandle(QWidget& picker, Menu menu);

    // The shortcut: opens the menu, closes it when it is open, or remembers (or takes back) a
    // request while the picker is not attached.
    void toggleMenu();
    bool isAttached() const { return attached_; }
    bool hasPendingOpen() const { return pendingOpen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach();

    QWidget& picker_;
    Menu menu_;
    bool attached_ = false;
    bool pendingOpen_ = false;
};

} // namespace quillory
