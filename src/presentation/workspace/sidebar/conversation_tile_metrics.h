#pragma once

#include "core/utils/text_match_highlight.h"

#include <QFont>
#include <QString>

#include <optional>
#include <vector>

namespace quillory {

struct ConversationListOrderRecord;

// The fixed layout of a task tile and the fonts it draws with. The tile's painter and its extent
// both read these numbers, so a change to the tile's layout is made here for both.
class ConversationTileMetrics {
public:
    // Content padding: 10 left, 8 right, 8 above and below, inside a 1 px border.
    static constexpr int kPaddingLeft = 10;
    static constexpr int kPaddingRight = 8;
    static constexpr int kPaddingVertical = 8;
    static constexpr int kBorder = 1;
    static constexpr int kDotSize = 10;
    static constexpr int kDotGap = 8;
    static constexpr int kPinSize = 14;
    static constexpr int kActivityGap = 6;
    static constexpr int kPreviewGap = 2;
    static constexpr int kChipGap = 6;
    static constexpr int kChipHeight = 22;
    static constexpr int kProjectRowGap = 8;
    static constexpr int kProjectRowHeight = 28;
    static constexpr qreal kPreviewLineHeight = 1.35;
    static constexpr int kCornerRadius = 14;

    // `base` is the list's font; the styles derive from it by size.
    ConversationTileMetrics(const QFont& base, bool showPriorityBadges);

    bool showPriorityBadges() const { return showPriorityBadges_; }
    QFont titleFont(bool bold) const;
    const QFont& previewFont() const { return previewFont_; }
    const QFont& activityFont() const { return activityFont_; }
    // The priority number is drawn at 10 px but measured in the activity style's size.
    const QFont& priorityMeasureFont() const { return priorityMeasureFont_; }
    const QFont& priorityFont() const { return priorityFont_; }
    const QFont& badgeFont() const { return activityFont_; }

    // One preview line and the two-line box.
    qreal previewLineHeight() const;
    int previewHeight() const;

    // The tile's whole height at `width`: title row, preview, conflict chip, project row.
    int tileExtent(const ConversationListOrderRecord& record, const std::vector<TextMatchHighlight>& titleHighlights,
                   bool showDescriptions, bool showProjectRow, int width) const;
    int titleRowHeight(const ConversationListOrderRecord& record,
                       const std::vector<TextMatchHighlight>& titleHighlights, bool showDescriptions, int width) const;
    qreal activityRowWidth(const ConversationListOrderRecord& record) const;
    int activityRowHeight() const { return activityRowHeight_; }
    int oneLineTitleHeight(bool bold) const { return bold ? boldTitleHeight_ : titleHeight_; }

private:
    bool showPriorityBadges_;
    QFont titleFont_;
    QFont previewFont_;
    QFont activityFont_;
    QFont priorityMeasureFont_;
    QFont priorityFont_;
    int titleHeight_ = 0;
    int boldTitleHeight_ = 0;
    int activityRowHeight_ = 0;
};

} // namespace quillory
