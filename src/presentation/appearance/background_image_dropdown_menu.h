#pragma once

#include "application/services/wallpaper/app_background_image_id.h"

#include <QRect>

#include <optional>

class QWidget;

namespace quillory {

class AnchoredDropdownSurface;

// The wallpaper menu: a "None" entry, then one collapsible section per family with a small
// preview of each picture. Its surface finishes with an AppBackgroundImageMenuSelection, or with
// nothing when dismissed. Only the section of the selected wallpaper (Abstract without one) starts
// open; the set of open sections is not kept between openings.
class BackgroundImageDropdownMenu {
public:
    static constexpr int width = 292;
    static constexpr int height = 420;
    static constexpr int itemHeight = 56;

    BackgroundImageDropdownMenu() = delete;

    static AnchoredDropdownSurface* show(const QRect& anchor, QWidget* context, bool focusFirstOption,
                                         std::optional<AppBackgroundImageId> selected);
};

} // namespace quillory
