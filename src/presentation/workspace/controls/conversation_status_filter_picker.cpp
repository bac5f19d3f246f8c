/*
 * Shows the current filter on one button and keeps that button in step with the menu. A change
 * comes either from the owner through setFilter() or from the menu through the opener; both store
 * the filter and end in sync(), which rebuilds the button's look. Opening and closing also lead to
 * sync(), because the arrow and the highlight depend on them.
 */
#include "presentation/workspace/controls/conversation_status_filter_picker.h"

#include "application/workspace/controls/conversation_status_filter_shortcut.h"
#include "presentation/workspace/controls/conversation_status_filter_glyph.h"
#include "presentation/workspace/controls/conversation_status_filter_menu.h"
#include "presentation/workspace/controls/conversation_status_filter_menu_opener.h"
#include "presentation/workspace/controls/quick_action_symbols.h"
#include "presentation/workspace/controls/sidebar_quick_action_button.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>

namespace quillory {

// menu_ takes button_ as its anchor, so button_ must stay declared before it in the class.
ConversationStatusFilterPicker::ConversationStatusFilterPicker(QWidget* parent)
    : QWidget(parent)
    , button_(new SidebarQuickActionButton({}))
    , menu_(new ConversationStatusFilterMenuOpener(
          button_, QStringLiteral("conversationStatusFilterMenuSurface"),
          {QKeySequence(Qt::CTRL | Qt::Key_1), QKeySequence(Qt::META | Qt::Key_1)}))
{
    setObjectName(QStringLiteral("workspaceQuickActionStatusFilterPicker"));
    button_->setObjectName(QStringLiteral("workspaceQuickActionStatusFilter"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button_, &QAbstractButton::clicked, this, [this] { showMenu(false); });
    connect(menu_, &ConversationStatusFilterMenuOpener::filterChanged, this,
            [this](const ConversationStatusFilter& filter) {
                // Stored before it is emitted, so a listener that reads filter() gets the new
                // value. A listener may also call setFilter(); sync() then draws whatever filter_
                // holds at the end.
                filter_ = filter;
                emit filterChanged(filter);
                sync();
            });
    connect(menu_, &ConversationStatusFilterMenuOpener::openChanged, this, &ConversationStatusFilterPicker::sync);
    sync();
}

bool ConversationStatusFilterPicker::isMenuOpen() const
{
    return menu_->isOpen();
}

ConversationStatusFilterMenu* ConversationStatusFilterPicker::menu() const
{
    return menu_->menu();
}

// Emits nothing, so the owner can call it while handling filterChanged without a loop. A menu
// already open keeps its own selection.
void ConversationStatusFilterPicker::setFilter(const ConversationStatusFilter& filter)
{
    filter_ = filter;
    sync();
}

void ConversationStatusFilterPicker::sync()
{
    const bool open = isMenuOpen();
    button_->setSelected(filter_.isFiltering() || open);
    button_->setUsesActiveFilterColors(filter_.isFiltering());
    button_->setDescription(ConversationStatusFilterShortcut::tooltipFor(filter_));
    // The button keeps the painter after sync() returns, so the filter and the open state are
    // captured as copies. They are a snapshot: a change shows only once sync() sets a new symbol.
    const ConversationStatusFilter filter = filter_;
    const QWidget* self = this;
    button_->setSymbol([filter, open, self](QPainter& painter, const QRectF& box, const QColor& color) {
        // The glyph (12), 4 of space and the arrow (16), centred together.
        const qreal glyph = 1.4 * 12;
        // The glyph is 16.8 wide, so the group takes 36.8. In a box 100 wide it starts at 31.6,
        // and the arrow runs from 52.4 to 68.4.
        const qreal left = box.center().x() - (glyph + 4 + 16) / 2;
        ConversationStatusFilterGlyph::paint(painter, QRectF(left, box.top(), glyph, box.height()), 12, filter, self);
        QuickActionSymbols::arrow(painter, QRectF(left + glyph + 4, box.center().y() - 8, 16, 16), color, open);
    });
}

void ConversationStatusFilterPicker::showMenu(bool focusFirstOption)
{
    menu_->open(filter_, focusFirstOption);
}

void ConversationStatusFilterPicker::toggleMenu()
{
    menu_->toggle(filter_);
}

void ConversationStatusFilterPicker::dismissMenu()
{
    menu_->close();
}

} // namespace quillory
