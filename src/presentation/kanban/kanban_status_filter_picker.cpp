/*
 * Keeps the current status filter and mirrors it on a toolbar button. Changes arrive from two
 * sides: setFilter() takes them from the owner silently, while the menu opener's filterChanged
 * stores them and passes them on as a signal. Both routes end in sync(), which derives the
 * button's whole look from the filter and the menu's open state, and so does the opening or
 * closing of the menu.
 */
#include "presentation/kanban/kanban_status_filter_picker.h"

#include "application/workspace/controls/conversation_status_filter_shortcut.h"
#include "presentation/kanban/kanban_picker_menu_handle.h"
#include "presentation/kanban/kanban_status_filter_glyph.h"
#include "presentation/kanban/kanban_toolbar_captioned.h"
#include "presentation/kanban/kanban_toolbar_menu_button.h"
#include "presentation/workspace/controls/conversation_status_filter_menu_opener.h"

#include <QKeySequence>
#include <QVBoxLayout>

namespace quillory {

// The button starts with an empty symbol; the sync() at the end of the constructor supplies it.
// The handle's callbacks read the filter when they run, so a menu opened by the shortcut starts
// from the current one.
KanbanStatusFilterPicker::KanbanStatusFilterPicker(QWidget* parent)
    : QWidget(parent)
    , button_(new KanbanToolbarMenuButton({}))
    , menu_(new ConversationStatusFilterMenuOpener(
          button_, QStringLiteral("workspaceKanbanStatusFilterMenu"),
          {QKeySequence(Qt::CTRL | Qt::Key_3), QKeySequence(Qt::META | Qt::Key_3)}))
    , menuHandle_(new KanbanPickerMenuHandle(*this, {
                                                        .isOpen = [this] { return menu_->isOpen(); },
                                                        .openFromKeyboard = [this] { menu_->open(filter_, true); },
                                                        .close = [this] { menu_->close(); },
                                                    }))
{
    setObjectName(QStringLiteral("workspaceKanbanStatusFilterPicker"));
    button_->setObjectName(QStringLiteral("workspaceKanbanStatusFilter"));
    kanbanToolbarCaptioned(this, QStringLiteral("Status"), button_);
    connect(button_, &QAbstractButton::clicked, this, [this] { showMenu(false); });
    connect(menu_, &ConversationStatusFilterMenuOpener::filterChanged, this,
            [this](const ConversationStatusFilter& filter) {
                // Stored before the signal goes out, so a receiver that answers with setFilter()
                // and the same filter hits the equality check there and causes no further work.
                filter_ = filter;
                sync();
                emit filterChanged(filter);
            });
    connect(menu_, &ConversationStatusFilterMenuOpener::openChanged, this, &KanbanStatusFilterPicker::sync);
    sync();
}

bool KanbanStatusFilterPicker::isMenuOpen() const
{
    return menu_->isOpen();
}

ConversationStatusFilterMenu* KanbanStatusFilterPicker::menu() const
{
    return menu_->menu();
}

void KanbanStatusFilterPicker::setFilter(const ConversationStatusFilter& filter)
{
    if (!(filter == filter_)) {
        filter_ = filter;
        sync();
    }
}

void KanbanStatusFilterPicker::sync()
{
    button_->setText(filter_.buttonLabel());
    button_->setToolTip(ConversationStatusFilterShortcut::tooltipFor(filter_));
    button_->setAccessibleName(QStringLiteral("Status: ") + filter_.buttonLabel());
    // An open menu highlights the button even when all statuses are selected.
    button_->setSelected(filter_.isFiltering() || isMenuOpen());
    button_->setUsesActiveFilterColors(true);
    button_->setMenuOpen(isMenuOpen());
    // The symbol function runs later, at paint time, so it holds its own copy of the filter. The
    // colour it is offered goes unused because the glyph takes its colours from the picker's
    // theme.
    const ConversationStatusFilter filter = filter_;
    const QWidget* self = this;
    button_->setSymbol([filter, self](QPainter& painter, const QRectF& box, const QColor&) {
        KanbanStatusFilterGlyph::paint(painter, box, 11, filter, self);
    });
}

void KanbanStatusFilterPicker::showMenu(bool focusFirstOption)
{
    // The menu starts from the stored filter; the flag is false for a click and decides whether
    // the first option takes the focus.
    menu_->open(filter_, focusFirstOption);
}

void KanbanStatusFilterPicker::toggleMenu()
{
    menuHandle_->toggleMenu();
}

} // namespace quillory
