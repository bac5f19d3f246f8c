/*
 * Works out how tall a task tile is at a given width and which fonts its texts use. The
 * constructor derives the fonts from one base font and measures the single-line heights once, so a
 * change of font or badges needs a newly constructed value. tileExtent stacks the parts from the
 * title row down, and titleRowHeight subtracts activityRowWidth to learn how much room the title
 * has.
 */
#include "presentation/workspace/sidebar/conversation_tile_metrics.h"

#include "core/utils/time_utils.h"
#include "domain/models/conversation_list_order_record.h"
#include "presentation/workspace/sidebar/text_measurement.h"

#include <cmath>

namespace quillory {
namespace {

QFont sized(const QFont& base, int pixels, QFont::Weight weight)
{
    // The pixel size replaces the base's own size, and previewLineHeight relies on it: pixelSize()
    // returns -1 for a font sized in points.
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

ConversationTileMetrics::ConversationTileMetrics(const QFont& base, bool showPriorityBadges)
    : showPriorityBadges_(showPriorityBadges)
    , titleFont_(sized(base, 14, QFont::Normal))
    , previewFont_(sized(base, 12, QFont::Normal))
    , activityFont_(sized(base, 11, QFont::Medium))
    , priorityMeasureFont_(sized(base, 11, QFont::Normal))
    , priorityFont_(sized(base, 10, QFont::Normal))
{
    titleHeight_ = TextMeasurement::height(titleFont(false), QStringLiteral(" "), 1);
    boldTitleHeight_ = TextMeasurement::height(titleFont(true), QStringLiteral(" "), 1);
    // Counting kPinSize even for unpinned tiles keeps the row at least 14 px high, so the pin
    // itself never raises it.
    activityRowHeight_ = std::max(TextMeasurement::height(activityFont_, QStringLiteral("just now"), 1), kPinSize);
    if (showPriorityBadges_) {
        activityRowHeight_ =
            std::max(activityRowHeight_, TextMeasurement::height(priorityMeasureFont_, QStringLiteral("5"), 1));
    }
}

QFont ConversationTileMetrics::titleFont(bool bold) const
{
    QFont font = titleFont_;
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

qreal ConversationTileMetrics::previewLineHeight() const
{
    return previewFont_.pixelSize() * kPreviewLineHeight;
}

int ConversationTileMetrics::previewHeight() const
{
    // Rounded up after doubling: 12 px * 1.35 is 16.2 a line, so two lines take 33 px.
    return int(std::ceil(previewLineHeight() * 2));
}

int ConversationTileMetrics::tileExtent(const ConversationListOrderRecord& record,
                                        const std::vector<TextMatchHighlight>& titleHighlights, bool showDescriptions,
                                        bool showProjectRow, int width) const
{
    int extent = titleRowHeight(record, titleHighlights, showDescriptions, width) + 2 * kPaddingVertical;
    // The record's preview is reduced to whether there is one, which is all the height needs.
    if (showDescriptions && !record.previewText.isEmpty()) {
        extent += previewHeight() + kPreviewGap;
    }
    if (record.conflictCopyLabel()) {
        extent += kChipGap + kChipHeight;
    }
    if (showProjectRow) {
        extent += kProjectRowGap + kProjectRowHeight;
    }
    // A 20 px title row with a preview gives 20 + 16 + 35 + 2 = 73 px; a chip adds 28 and a
    // project row 36.
    return extent + 2 * kBorder;
}

int ConversationTileMetrics::titleRowHeight(const ConversationListOrderRecord& record,
                                            const std::vector<TextMatchHighlight>& titleHighlights,
                                            bool showDescriptions, int width) const
{
    int titleHeight = oneLineTitleHeight(showDescriptions);
    if (!titleHighlights.empty()) {
        const QFont font = titleFont(showDescriptions);
        // 18 is the left and right padding, 10 + 8. At width 260 with a 50 px activity row the
        // title gets 174 px; the floor of 1 keeps the wrap width positive in a very narrow list.
        const qreal available = std::max<qreal>(1, width - 18 - kDotSize - kDotGap - activityRowWidth(record));
        if (TextMeasurement::matchWouldOverflow(titleHighlights, font, record.derivedTitle, available)) {
            const QString text = record.derivedTitle.isEmpty() ? QStringLiteral(" ") : record.derivedTitle;
            titleHeight = TextMeasurement::height(font, text, std::nullopt, available);
        }
    }
    return std::max(titleHeight, activityRowHeight_);
}

qreal ConversationTileMetrics::activityRowWidth(const ConversationListOrderRecord& record) const
{
    qreal width = TextMeasurement::width(activityFont_, time_utils::formatRelativeTime(record.lastActivityAt));
    if (record.pinned) {
        width += kActivityGap + kPinSize;
    }
    if (showPriorityBadges_) {
        width += kActivityGap + TextMeasurement::width(priorityMeasureFont_, QString::number(record.priority));
    }
    return width;
}

} // namespace quillory
