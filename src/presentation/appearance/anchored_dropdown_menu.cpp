/*
 * Builds a column of rows from the entries, hands it to an AnchoredDropdownSurface and connects
 * each row so that activating it closes the surface with that entry's value. The surface does the
 * placing, scrolling and dismissing. Focus is set last, because showing the surface takes the
 * focus for itself.
 */
#include "presentation/appearance/anchored_dropdown_menu.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/appearance/dropdown_row.h"

#include <QVBoxLayout>

namespace quillory {

std::optional<std::size_t>
AnchoredDropdownMenu::initialFocusedIndex(const std::vector<AnchoredDropdownMenuEntry>& entries,
                                          const std::optional<QVariant>& value)
{
    if (entries.empty()) {
        return std::nullopt;
    }
    // A value that matches no entry falls through to index 0, which exists because the empty list
    // has already returned.
    if (value) {
        for (std::size_t index = 0; index < entries.size(); ++index) {
            if (entries[index].value == *value) {
                return index;
            }
        }
    }
    return 0;
}

AnchoredDropdownSurface* AnchoredDropdownMenu::show(QWidget* context, const QRect& anchor, const QString& label,
                                                    const std::vector<AnchoredDropdownMenuEntry>& entries,
                                                    const AnchoredDropdownMenuOptions& options)
{
    // Has no parent until the surface's scroll area takes it over.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("anchoredDropdownMenuList"));
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, listPadding, 0, listPadding);
    layout->setSpacing(0);
    std::vector<DropdownRow*> rows;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const AnchoredDropdownMenuEntry& entry = entries[index];
        if (!entry.key.isEmpty()) {
            entry.view->setObjectName(entry.key);
        }
        auto* row = new DropdownRow(entry.view, itemPadding, 0, 8, list);
        row->setObjectName(QStringLiteral("anchoredDropdownMenuRow-%1").arg(index));
        row->setFixedHeight(options.itemHeight);
        layout->addWidget(row);
        rows.push_back(row);
    }
    layout->addStretch(1);
    // A menu where one entry shows a check is a choice: every entry is checked or not.
    const bool choice = std::any_of(rows.begin(), rows.end(),
                                    [](const DropdownRow* row) { return AccessibleTraits::checked(*row).has_value(); });
    for (DropdownRow* row : rows) {
        if (choice) {
            // Rows that report no state become unchecked, so one checked entry among three leaves
            // the other two announced as unchecked. Without any such entry the rows stay free of a
            // check state.
            AccessibleTraits::setChecked(*row, AccessibleTraits::checked(*row).value_or(false));
        }
    }
    // Five entries of 36 px need 5 * 36 + 2 * 6 = 192 px.
    const int height = static_cast<int>(entries.size()) * options.itemHeight + 2 * listPadding;
    AnchoredDropdownSurface* surface =
        AnchoredDropdownSurface::show(context, anchor, label, list, options.menuKey, options.menuWidth, height,
                                      options.alignEndToAnchor, options.dismissShortcuts);
    if (surface != nullptr && options.bounds) {
        surface->setBounds(*options.bounds);
    }
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // The value is copied, as entries belongs to the caller and may be gone when a row is
        // picked. With the surface as context, the connection ends with it.
        QObject::connect(rows[index], &DropdownRow::activated, surface,
                         [surface, value = entries[index].value] { surface->close(value); });
    }
    // An empty menu leaves the focus on the surface, where Escape still closes it.
    if (const auto focused = initialFocusedIndex(entries, options.initialFocusedValue)) {
        rows[*focused]->setFocus(Qt::PopupFocusReason);
    }
    return surface;
}

} // namespace quillory
