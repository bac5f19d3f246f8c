#pragma once

#include "core/conversation_status_filter.h"

#include <QWidget>

namespace quillory {

class ConversationStatusFilterMenu;
class ConversationStatusFilterMenuOpener;
class SidebarQuickActionButton;

// The quick-action button that shows the list's status filter and opens its menu. It owns no
// filter: the owner passes the current one in and receives every change of the menu at once.
// Highlighted while the filter narrows the list or the menu is open; the tooltip names the
// selected statuses.
class ConversationStatusFilterPicker final : public QWidget {
    Q_OBJECT

public:
    explicit ConversationStatusFilterPicker(QWidget* parent = nullptr);

    void setFilter(const ConversationStatusFilter& filter);
    const ConversationStatusFilter& filter() const { return filter_; }
    bool isMenuOpen() const;
    ConversationStatusFilterMenu* menu() const;
    SidebarQuickActionButton* button() const { return button_; }

    // A click opens the menu; the keyboard shortcut opens it with the focus on "All", or closes
    // it when it is open. Nothing opens while the button is not on screen.
    void showMenu(bool focusFirstOption = false);
    void toggleMenu();
    void dismissMenu();

signals:
    void filterChanged(const quillory::ConversationStatusFilter& filter);

private:
    void sync();

    SidebarQuickActionButton* button_;
    ConversationStatusFilter filter_ = ConversationStatusFilter::all();
    ConversationStatusFilterMenuOpener* menu_;
};

} // namespace quillory
