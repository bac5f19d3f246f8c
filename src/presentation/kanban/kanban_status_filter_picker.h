#pragma once

#include "core/conversation_status_filter.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/workspace/controls/conversation_status_filter_menu.h"

#include <QPointer>
#include <QWidget>

namespace quillory {

class KanbanToolbarMenuButton;

// The board toolbar's "Status" control: names the selected statuses and opens the status filter
// menu below it, whose every change reaches the board at once. Highlighted while the filter
// narrows the board or the menu is open.
class KanbanStatusFilterPicker final : public QWidget {
    Q_OBJECT

public:
    explicit KanbanStatusFilterPicker(QWidget* parent = nullptr);

    void setFilter(const ConversationStatusFilter& filter);
    bool isMenuOpen() const { return !menuSurface_.isNull(); }
    ConversationStatusFilterMenu* menu() const { return menu_.data(); }
    KanbanToolbarMenuButton* button() const { return button_; }

    // A click opens the menu; the shortcut opens it with the focus on its first option, or closes it.
    void showMenu(bool focusFirstOption);
    void toggleMenu();

signals:
    void filterChanged(const quillory::ConversationStatusFilter& filter);

private:
    void sync();

    KanbanToolbarMenuButton* button_;
    ConversationStatusFilter filter_ = ConversationStatusFilter::all();
    QPointer<AnchoredDropdownSurface> menuSurface_;
    QPointer<ConversationStatusFilterMenu> menu_;
};

} // namespace quillory
