#pragma once

#include "presentation/sync_alerts/sync_conflict_card_layout.h"

#include <optional>

class QPainter;

namespace quillory {

struct AppThemeData;

// Draws one sync alert card from its layout in the theme's colours: the surface, the error-tinted
// badge, the texts (every one plain, the error and hint colours brought to readable contrast on
// the card), the snapshot panels, the selection, and the two buttons with their busy spinner.
class SyncConflictCardPainter {
public:
    struct State {
        std::optional<SyncConflictCardLayout::Button> hoveredButton;
        // The selected range of the card's text, if any.
        std::optional<std::pair<int, int>> selection;
        // The spinner's angle in degrees, for a busy button.
        qreal spinnerAngle = 0;
        bool hasFocus = false;
    };

    SyncConflictCardPainter() = delete;

    static void paint(QPainter& painter, const QRect& entry, const SyncConflictCardLayout& layout,
                      const SyncConflictCardContent& content, const AppThemeData& theme, const State& state);
};

} // namespace quillory
