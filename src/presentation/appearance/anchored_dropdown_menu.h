#pragma once

#include "presentation/appearance/anchored_dropdown_menu_entry.h"
#include "presentation/appearance/anchored_dropdown_menu_options.h"

#include <QRect>

#include <vector>

class QWidget;

namespace quillory {

class AnchoredDropdownSurface;

// A list of entries on an anchored surface; picking one closes the surface with its value.
class AnchoredDropdownMenu {
public:
    static constexpr int listPadding = 6;
    static constexpr int itemPadding = 12;

    AnchoredDropdownMenu() = delete;

    static AnchoredDropdownSurface* show(QWidget* context, const QRect& anchor, const QString& label,
                                         const std::vector<AnchoredDropdownMenuEntry>& entries,
                                         const AnchoredDropdownMenuOptions& options = {});
    // The first entry whose value equals `value`, else the first entry; none for an empty list.
    static std::optional<std::size_t> initialFocusedIndex(const std::vector<AnchoredDropdownMenuEntry>& entries,
                                                          const std::optional<QVariant>& value);
};

} // namespace quillory
