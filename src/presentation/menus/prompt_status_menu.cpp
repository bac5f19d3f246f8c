/*
 * Builds one row per status, a coloured dot, the status text and a check on the current one, and
 * opens them as an anchored dropdown at the pointer. The status string is both the label and the
 * value of its entry.
 */
#include "presentation/menus/prompt_status_menu.h"

#include "core/dialog_status.h"
#include "presentation/appearance/anchored_dropdown_menu.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/menus/menu_row_view.h"

#include <QHBoxLayout>

namespace quillory {

AnchoredDropdownSurface* PromptStatusMenu::show(QWidget* context, const QString& currentStatus, const QPoint& position,
                                                const QRect& callerBox)
{
    // Callers must expect null when the context is missing or hidden.
    if (context == nullptr || !context->isVisible()) {
        return nullptr;
    }
    const StatusColorResolver colors = AppAppearance::statusColorsOf(context);
    std::vector<AnchoredDropdownMenuEntry> entries;
    for (const QString& status : DialogStatus::canonicalOrder()) {
        // The dot leads here: the code follows it, the check mark stands at the right end.
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* dot = new MenuRowView(QString(), std::nullopt, {.dot = colors.resolve(status).accent});
        // Equals the dot size MenuRowView paints, so this label-less view is exactly as wide as
        // its dot.
        dot->setFixedWidth(10);
        layout->addWidget(dot);
        layout->addWidget(new MenuRowView(status, std::nullopt, {.check = status == currentStatus}), 1);
        // Using the status as the value lets initialFocusedValue below match the current entry by
        // the same string.
        entries.push_back({status, row, QStringLiteral("dialog-status-context-item-") + status});
    }
    // The context's rectangle is mapped to its window, the same coordinates as `position` and
    // `callerBox`. A box with no width or no height counts as empty too.
    const QRect bounds =
        callerBox.isEmpty() ? QRect(context->mapTo(context->window(), QPoint(0, 0)), context->size()) : callerBox;
    // A 1 x 1 pointer box, as the placement measures below and above the pointer.
    return AnchoredDropdownMenu::show(context, QRect(position, QSize(1, 1)), QStringLiteral("Prompt status menu"),
                                      entries,
                                      {.alignEndToAnchor = false,
                                       .initialFocusedValue = currentStatus,
                                       .menuKey = QStringLiteral("dialog-status-context-menu"),
                                       .bounds = bounds});
}

} // namespace quillory
