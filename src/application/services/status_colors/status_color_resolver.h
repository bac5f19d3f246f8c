#pragma once

#include "application/services/status_colors/status_badge_visual.h"
#include "application/services/status_colors/status_color_palette.h"
#include "application/services/status_colors/status_color_visual.h"

namespace quillory {

// The colours of a status for lists, chips, dots, separators and badges, derived from the user's
// palette. Views never paint a status's accent raw.
class StatusColorResolver {
public:
    explicit StatusColorResolver(StatusColorPalette palette)
        : palette_(std::move(palette))
    {
    }

    const StatusColorPalette& palette() const { return palette_; }
    StatusColorVisual resolve(const QString& status) const
    {
        return StatusColorVisual::fromAccentHex(palette_.accentHexOf(status));
    }
    StatusBadgeVisual resolveBadge(const AppThemeData& theme, const QString& status) const
    {
        return StatusBadgeVisual::fromAccentHex(palette_.accentHexOf(status), status, theme);
    }

private:
    StatusColorPalette palette_;
};

} // namespace quillory
