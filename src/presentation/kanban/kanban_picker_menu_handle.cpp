/*
 * Holds back a request to open a menu until its picker can anchor one. A visible picker at
 * construction or a Show event leads to attach(), a Hide event undoes it, and toggleMenu() acts on
 * the menu or flips the pending flag depending on that state. The three callbacks do the opening,
 * closing and querying, so all of them must be callable.
 */
#include "presentation/kanban/kanban_picker_menu_handle.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quillory {

KanbanPickerMenuHandle::KanbanPickerMenuHandle(QWidget& picker, Menu menu)
    : QObject(&picker)
    , picker_(picker)
    , menu_(std::move(menu))
{
    picker_.installEventFilter(this);
    if (picker_.isVisible()) {
        attach();
    }
}

void KanbanPickerMenuHandle::toggleMenu()
{
    if (pendingOpen_) {
        pendingOpen_ = false;
        return;
    }
    if (!attached_) {
        pendingOpen_ = true;
        return;
    }
    if (menu_.isOpen()) {
        menu_.close();
    } else {
        menu_.openFromKeyboard();
    }
}

bool KanbanPickerMenuHandle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &picker_) {
        if (event->type() == QEvent::Show) {
            // The menu is placed under the picker: it attaches once the turn that showed it has
            // laid it out.
            QTimer::singleShot(0, this, [self = QPointer<KanbanPickerMenuHandle>(this)] {
                // Since the timer was queued the picker may have been hidden again, or an earlier
                // timer may have attached it.
                if (self && self->picker_.isVisible() && !self->attached_) {
                    self->attach();
                }
            });
        } else if (event->type() == QEvent::Hide) {
            // From here a press is remembered again instead of opening a menu at a hidden picker.
            attached_ = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

void KanbanPickerMenuHandle::attach()
{
    attached_ = true;
    if (pendingOpen_) {
        pendingOpen_ = false;
        menu_.openFromKeyboard();
    }
}

} // namespace quillory
