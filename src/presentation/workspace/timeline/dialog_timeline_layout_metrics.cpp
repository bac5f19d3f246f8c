/*
 * Computes the heights of notes, hint and dialog rows, and the sizes of the pieces inside a card,
 * from a base font and a width. The constructor derives the fonts and measures once what does not
 * depend on a row's content; the extent methods then add fixed paddings to measured text, wrapped
 * attachment tiles and the bottom row of badges. A dialog card has two routes, an exact one that
 * lays out its prompt and an estimate that only counts characters, and both end in cardExtent().
 * Layouts of short prompts are kept in a small cache, so a const call can still change the object.
 */
#include "presentation/workspace/timeline/dialog_timeline_layout_metrics.h"

#include "application/workspace/pane/dialog_prompt_display.h"
#include "application/workspace/pane/dialog_timeline_entry.h"
#include "core/utils/time_utils.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/workspace/sidebar/text_measurement.h"
#include "presentation/workspace/timeline/dialog_prompt_preview.h"
#include "presentation/workspace/timeline/wrap_measurement.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace quillory {
namespace {

// A paragraph's line breaks as the layout takes them (QTextLayout does not break at "\n").
QString paragraphText(const QString& text)
{
    QString shown = text.isEmpty() ? QStringLiteral(" ") : text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return shown;
}

// The line count times the line height, rounded up so that the last line is not cut: 3 lines of
// 21.7 give 65.1, so 66. A width of zero or less is measured as 1.
int paragraphHeight(const QFont& font, qreal lineHeight, const QString& text, int width)
{
    const int lines = TextMeasurement::lineCount(font, paragraphText(text), std::max(width, 1));
    return int(std::ceil(lines * lineHeight));
}

} // namespace

// The measurements stand in the body, not in the initialiser list, because members are built in
// the order of their declaration and the measured values are declared before the fonts they need.
DialogTimelineLayoutMetrics::DialogTimelineLayoutMetrics(const QFont& base)
    : promptFont_(AppTypography::font(AppTextStyle::bodyMedium, base))
    , badgeFont_(AppTypography::font(AppTextStyle::labelSmall, base))
    , creationDateFont_(AppTypography::font(AppTextStyle::bodySmall, base))
    , copyLabelFont_(AppTypography::font(AppTextStyle::bodyMedium, base, 600))
    , notesTitleFont_(AppTypography::font(AppTextStyle::titleSmall, base, 700))
    , notesFont_(AppTypography::font(AppTextStyle::bodyMedium, base))
    , hintFont_(AppTypography::font(AppTextStyle::bodyMedium, base))
{
    copyLabelFont_.setPixelSize(12);
    notesTitleFont_.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
    const QString copyLabel = QStringLiteral("Copy");
    copyButtonSize_ = {TextMeasurement::width(copyLabelFont_, copyLabel) + 20 + 1 + 30,
                       qreal(std::max(TextMeasurement::height(copyLabelFont_, copyLabel, 1) + 12, 30))};
    badgeHeight_ = TextMeasurement::height(badgeFont_, QString(), 1) + 8;
    creationDateHeight_ = TextMeasurement::height(creationDateFont_, QString(), 1) + 4;
    notesTitleHeight_ = std::max(TextMeasurement::height(notesTitleFont_, notesTitle, 1), kNotesIconBox);
    // estimatedPromptTextHeight() divides by this, so it is kept at 1 or more even for a font that
    // reports no width.
    promptAverageCharWidth_ = std::max(QFontMetricsF(promptFont_).averageCharWidth(), 1.0);
}

qreal DialogTimelineLayoutMetrics::promptLineHeight() const
{
    // Needs a font sized in pixels, as QFont::pixelSize() returns -1 for one sized in points.
    return promptFont_.pixelSize() * kPromptLineHeight;
}

qreal DialogTimelineLayoutMetrics::notesLineHeight() const
{
    return notesFont_.pixelSize() * kNotesLineHeight;
}

int DialogTimelineLayoutMetrics::hintExtentFor(int width) const
{
    return TextMeasurement::height(hintFont_, DialogTimelineEntry::hintText, std::nullopt,
                                   std::max(width - 2 * kHintPaddingH, 1)) +
           kHintPaddingTop;
}

int DialogTimelineLayoutMetrics::notesTitleHeight() const
{
    return notesTitleHeight_;
}

int DialogTimelineLayoutMetrics::notesTextHeight(const QString& notes, int textWidth) const
{
    return paragraphHeight(notesFont_, notesLineHeight(), notes, textWidth);
}

// Besides the title and the text the card takes 64 pixels: 24 of outer padding, 8 of header gap,
// 28 of box padding and 4 more. At a width of 400 the text wraps in 328.
int DialogTimelineLayoutMetrics::notesExtentFor(const QString& notes, int width) const
{
    return notesTitleHeight() + 2 * kNotesPaddingV + kNotesHeaderGap + 2 * kNotesBoxPadding +
           notesTextHeight(notes, std::max(width - kNotesTextInset, 1)) + 4;
}

int DialogTimelineLayoutMetrics::promptTextHeight(const QString& displayText, int textWidth) const
{
    return int(std::ceil(std::max(promptTextLayout(displayText, textWidth)->lineCount(), 1) * promptLineHeight()));
}

// Looks the text up by content and width, and lays it out only on a miss. The layout is shared, so
// one that a caller still holds stays alive after its place in the cache is taken.
std::shared_ptr<const QTextLayout> DialogTimelineLayoutMetrics::promptTextLayout(const QString& displayText,
                                                                                 int textWidth) const
{
    const auto layOut = [&] {
        return DialogPromptPreview::layOut(displayText, promptFont_, promptLineHeight(), textWidth, {});
    };
    if (displayText.size() > kMeasuredTextLength) {
        return layOut();
    }
    for (const MeasuredText& measured : measuredTexts_) {
        if (measured.width == textWidth && measured.text == displayText) {
            return measured.layout;
        }
    }
    MeasuredText measured{displayText, textWidth, layOut()};
    // Taken before the entry is moved into the vector, after which measured.layout is empty.
    std::shared_ptr<const QTextLayout> layout = measured.layout;
    if (measuredTexts_.size() < kMeasuredTexts) {
        measuredTexts_.push_back(std::move(measured));
    } else {
        // Once 32 entries are kept, they are replaced in turn, 0 to 31 and round again. A hit does
        // not move an entry, so the one replaced is the one stored longest ago, even if it was
        // used just now.
        measuredTexts_[nextMeasuredText_] = std::move(measured);
        nextMeasuredText_ = (nextMeasuredText_ + 1) % kMeasuredTexts;
    }
    return layout;
}

int DialogTimelineLayoutMetrics::estimatedPromptTextHeight(const QString& bodyText, bool expanded, int textWidth) const
{
    // Characters per line: 350 pixels at an average of 7 give 50. It is at least 1, so linesOf()
    // does not divide by zero.
    const qsizetype perLine = std::max<qsizetype>(qsizetype(std::max(textWidth, 1) / promptAverageCharWidth_), 1);
    const auto linesOf = [perLine](qsizetype characters) {
        // Rounds up, so 101 characters at 50 a line take (101 + 49) / 50 = 3 lines; an empty
        // paragraph still takes one.
        return std::max<qsizetype>((characters + perLine - 1) / perLine, 1);
    };
    qsizetype lines = 0;
    if (!expanded) {
        // White space is collapsed into one paragraph and cut.
        lines = linesOf(std::min<qsizetype>(bodyText.size(), DialogPromptDisplay::kMaxLength));
    } else {
        qsizetype start = 0;
        // The test is <=, not <, so that an empty text counts as one line and a final line break
        // adds one: "a\n" gives two.
        while (start <= bodyText.size()) {
            qsizetype end = bodyText.indexOf(QLatin1Char('\n'), start);
            if (end < 0) {
                end = bodyText.size();
            }
            lines += linesOf(end - start);
            start = end + 1;
        }
    }
    return int(std::ceil(qreal(lines) * promptLineHeight()));
}

int DialogTimelineLayoutMetrics::cardExtent(const DialogListItem& item, int textHeight, bool attachmentsExpanded,
                                            int textWidth, int metadataHeight) const
{
    // The constants come to 88: 20 of padding, 48 of header, 8 of text gap and 12 at the bottom.
    return textHeight + 2 * kCardPadding + kCardHeaderHeight + kCardTextGap +
           attachmentsSectionHeight(item.attachmentCount, attachmentsExpanded, textWidth) + metadataHeight +
           kCardBottomSpace;
}

int DialogTimelineLayoutMetrics::dialogExtentFor(const DialogListItem& item, const QString& displayText,
                                                 bool attachmentsExpanded, int width, bool showCreationDate) const
{
    const int textWidth = std::max(width - 2 * kCardPadding, 1);
    return cardExtent(item, promptTextHeight(displayText, textWidth), attachmentsExpanded, textWidth,
                      metadataRowHeight(item, textWidth, showCreationDate));
}

int DialogTimelineLayoutMetrics::estimatedDialogExtentFor(const DialogListItem& item, const QString& bodyText,
                                                          bool expanded, bool attachmentsExpanded, int width) const
{
    const int textWidth = std::max(width - 2 * kCardPadding, 1);
    // The bottom row is taken to be as high as the copy button, the least metadataRowHeight() can
    // return, so the height of badges that wrap shows only in the exact extent.
    return cardExtent(item, estimatedPromptTextHeight(bodyText, expanded, textWidth), attachmentsExpanded, textWidth,
                      int(std::ceil(copyButtonSize().height())));
}

int DialogTimelineLayoutMetrics::attachmentTilesShown(qint64 count, bool expanded)
{
    if (count < 1) {
        return 0;
    }
    return int(expanded || count <= kAttachmentsCollapsedMax ? count : kAttachmentsCollapsedMax);
}

bool DialogTimelineLayoutMetrics::showsHiddenAttachmentTile(qint64 count, bool expanded)
{
    return !expanded && attachmentTilesShown(count, expanded) < count;
}

int DialogTimelineLayoutMetrics::attachmentsSectionHeight(qint64 count, bool expanded, int textWidth) const
{
    // Without attachments one padding of 8 remains; with them there are two, 16 in all, around the
    // tiles.
    if (count < 1) {
        return kAttachmentsPadding;
    }
    // The tile that counts the hidden attachments wraps like the others, so it is one more in the
    // sum.
    const int tiles = attachmentTilesShown(count, expanded) + (showsHiddenAttachmentTile(count, expanded) ? 1 : 0);
    const std::vector<QSizeF> sizes(std::size_t(tiles), QSizeF(kAttachmentTile, kAttachmentTile));
    return int(std::ceil(WrapMeasurement::height(sizes, textWidth))) + 2 * kAttachmentsPadding;
}

// One line is one line high whatever its text.
QSizeF DialogTimelineLayoutMetrics::metaBadgeSize(const QString& text) const
{
    return {TextMeasurement::width(badgeFont_, text) + 14, badgeHeight_};
}

QSizeF DialogTimelineLayoutMetrics::creationDateSize(const QString& text) const
{
    return {TextMeasurement::width(creationDateFont_, text), creationDateHeight_};
}

QSizeF DialogTimelineLayoutMetrics::copyButtonSize() const
{
    return copyButtonSize_;
}

QString DialogTimelineLayoutMetrics::attachmentCountLabel(qint64 count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" attachment") : QStringLiteral(" attachments"));
}

// The age badge is added whatever the item holds, so the list is never empty. Each entry carries
// its measured size, so metadataRowHeight() can wrap a list already made without measuring the
// texts again.
std::vector<DialogTimelineLayoutMetrics::MetadataItem>
DialogTimelineLayoutMetrics::metadataItems(const DialogListItem& item, bool showCreationDate,
                                           std::optional<qint64> now) const
{
    std::vector<MetadataItem> items;
    for (const QString& tag : item.tagNames) {
        items.push_back({MetadataItem::Kind::tag, tag, metaBadgeSize(tag)});
    }
    if (item.attachmentCount > 0) {
        const QString label = attachmentCountLabel(item.attachmentCount);
        items.push_back({MetadataItem::Kind::attachments, label, metaBadgeSize(label)});
    }
    const QString age = time_utils::formatRelativeTime(item.dialog.updatedAt, now);
    items.push_back({MetadataItem::Kind::age, age, metaBadgeSize(age)});
    if (showCreationDate) {
        const QString created = time_utils::formatTimestamp(item.dialog.createdAt);
        items.push_back({MetadataItem::Kind::creationDate, created, creationDateSize(created)});
    }
    return items;
}

qreal DialogTimelineLayoutMetrics::metadataAvailableWidth(int textWidth) const
{
    // In a card too narrow for the copy button the badges get a width of 1 rather than a negative
    // one.
    return std::max(textWidth - kCopyGap - copyButtonSize().width(), 1.0);
}

int DialogTimelineLayoutMetrics::metadataRowHeight(const DialogListItem& item, int textWidth,
                                                   bool showCreationDate) const
{
    return metadataRowHeight(metadataItems(item, showCreationDate), textWidth);
}

int DialogTimelineLayoutMetrics::metadataRowHeight(const std::vector<MetadataItem>& badges, int textWidth) const
{
    std::vector<QSizeF> sizes;
    for (const MetadataItem& badge : badges) {
        sizes.push_back(badge.size);
    }
    const qreal wrapped = WrapMeasurement::height(sizes, metadataAvailableWidth(textWidth));
    // The badges share the row with the copy button, so the taller of the two sets its height.
    return int(std::ceil(std::max(wrapped, copyButtonSize().height())));
}

} // namespace quillory
