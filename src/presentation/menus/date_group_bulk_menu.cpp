/*
 * Offers two fixed choices in an anchored dropdown at the pointer. show() stores each choice as
 * the integer of its enum value, and selectionOf() turns the result back.
 */
#include "presentation/menus/date_group_bulk_menu.h"

#include "presentation/appearance/anchored_dropdown_menu.h"

#include <QLabel>

namespace quillory {
namespace {

// Plain text keeps a label containing markup from being rendered as rich text.
QLabel* rowLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

DateGroupBulkMenu::Texts DateGroupBulkMenu::sidebarDoneDays()
{
    // Only the keys are set; the two labels keep the defaults of Texts.
    return Texts{
        .itemKeyPrefix = QStringLiteral("conversation-done-day-bulk-context"),
        .menuKey = QStringLiteral("conversation-done-day-bulk-context-menu"),
    };
}

AnchoredDropdownSurface* DateGroupBulkMenu::show(QWidget* context, const QPoint& position, const Texts& texts)
{
    // Callers must expect null here, when there is no context or its window is not visible.
    if (context == nullptr || context->window() == nullptr || !context->window()->isVisible()) {
        return nullptr;
    }
    std::vector<AnchoredDropdownMenuEntry> entries{
        {int(DateGroupBulkMenuSelection::expandAll), rowLabel(texts.expandLabel),
         texts.itemKeyPrefix + QStringLiteral("-item-expand-all")},
        {int(DateGroupBulkMenuSelection::collapseAll), rowLabel(texts.collapseLabel),
         texts.itemKeyPrefix + QStringLiteral("-item-collapse-all")},
    };
    // A zero-sized anchor at the pointer: the menu's left edge at the pointer, below it (4 px) or
    // above when it does not fit, 8 px inside the window.
    return AnchoredDropdownMenu::show(context, QRect(position, QSize(0, 0)), QStringLiteral("Date group menu"), entries,
                                      {.alignEndToAnchor = false, .menuKey = texts.menuKey});
}

// None means no choice was made. The integer is cast unchecked, so pass only values that come from
// this menu.
std::optional<DateGroupBulkMenuSelection> DateGroupBulkMenu::selectionOf(const std::optional<QVariant>& value)
{
    if (!value) {
        return std::nullopt;
    }
    return DateGroupBulkMenuSelection(value->toInt());
}

} // namespace quillory
