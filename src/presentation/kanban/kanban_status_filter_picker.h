#pragma once

#include "core/conversation_status_filter.h"

#include <QWidget>

namespace quillory {

class ConversationStatusFilterMenu;
class ConversationStatusFilterMenuOpener;
class KanbanPickerMenuHandle;
class KanbanToolbarMenuButton;

// The board toolbar's "Status" control: names the selected statuses and opens the status filter
// menu below it, whose every change reaches the board at once. Highlighted while the filter
// narrows the board or the menu is open.
class KanbanStatusFilterPicker final : public QWidget {
    Q_OBJECT

public:
    explicit KanbanStatusFilterPicker(QWidget* parent = nullptr);

    void setFilter(const ConversationStatusFilter& filter);
    bool isMenuOpen() const;
    ConversationStatusFilterMenu* menu() const;
    KanbanToolbarMenuButton* button() const { return button_; }

    // A click opens the menu; the shortcut opens it with the focus on its first option, or closes
    // it. A press while the picker is not on screen yet opens the menu once it is.
    void showMenu(bool focusFirstOption);
    void toggleMenu();
    KanbanPickerMenuHandle& menuHandle() const { return *menuHandle_; }

signals:
    void filterChanged(const quillory::ConversationStatusFilter& filter);

private:
    void sync();

    KanbanToolbarMenuButton* button_;
    ConversationStatusFilter filter_ = ConversationStatusFilter::all();
    ConversationStatusFilterMenuOpener* menu_;
    KanbanPickerMenuHandle* menuHandle_;
};

} // namespace quillory
