#include "presentation/kanban/kanban_status_filter_picker.h"

#include "application/workspace/controls/conversation_status_filter_shortcut.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/kanban/kanban_toolbar_captioned.h"
#include "presentation/kanban/kanban_toolbar_menu_button.h"
#include "presentation/workspace/controls/conversation_status_filter_glyph.h"
#include "presentation/workspace/controls/conversation_status_filter_menu.h"

#include <QKeySequence>
#include <QVBoxLayout>

namespace quillory {

KanbanStatusFilterPicker::KanbanStatusFilterPicker(QWidget* parent)
    : QWidget(parent)
    , button_(new KanbanToolbarMenuButton({}))
{
    setObjectName(QStringLiteral("workspaceKanbanStatusFilterPicker"));
    button_->setObjectName(QStringLiteral("workspaceKanbanStatusFilter"));
    kanbanToolbarCaptioned(this, QStringLiteral("Status"), button_);
    connect(button_, &QAbstractButton::clicked, this, [this] { showMenu(false); });
    sync();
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
    button_->setHighlighted(filter_.isFiltering() || isMenuOpen());
    button_->setMenuOpen(isMenuOpen());
    const ConversationStatusFilter filter = filter_;
    const QWidget* self = this;
    button_->setSymbol([filter, self](QPainter& painter, const QRectF& box, const QColor&) {
        ConversationStatusFilterGlyph::paint(painter, box, 11, filter, self);
    });
}

void KanbanStatusFilterPicker::showMenu(bool focusFirstOption)
{
    if (isMenuOpen() || !button_->isVisible()) {
        return;
    }
    const QList<QKeySequence> dismiss{QKeySequence(Qt::CTRL | Qt::Key_3), QKeySequence(Qt::META | Qt::Key_3)};
    AnchoredDropdownSurface* surface = ConversationStatusFilterMenu::showUnder(
        button_, filter_, QStringLiteral("workspaceKanbanStatusFilterMenu"), dismiss);
    auto* menu = surface->findChild<ConversationStatusFilterMenu*>();
    menuSurface_ = surface;
    menu_ = menu;
    connect(menu, &ConversationStatusFilterMenu::filterChanged, this, [this](const ConversationStatusFilter& filter) {
        filter_ = filter;
        sync();
        emit filterChanged(filter);
    });
    connect(surface, &AnchoredDropdownSurface::finished, this, [this] {
        menuSurface_.clear();
        menu_.clear();
        sync();
    });
    if (focusFirstOption) {
        menu->focusFirstOption();
    }
    sync();
}

void KanbanStatusFilterPicker::toggleMenu()
{
    if (isMenuOpen()) {
        menuSurface_->close(std::nullopt);
    } else {
        showMenu(true);
    }
}

} // namespace quillory
