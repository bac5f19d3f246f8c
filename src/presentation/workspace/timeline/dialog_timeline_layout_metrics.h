#pragma once

#include "domain/models/dialog_list_item.h"
#include "presentation/workspace/attachments/attachment_strip_layout.h"
#include "presentation/workspace/attachments/attachment_strip_model.h"

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

// The fixed layout of the timeline's rows and the fonts they draw with, with the formula of every
// row's height. The card painters and the extents both read these numbers, so a change to a
// card's layout is made here for both.
class DialogTimelineLayoutMetrics {
public:
    // --- The prompt card ---
    static constexpr int kCardPadding = 10;
    static constexpr int kCardHeaderHeight = 48;
    static constexpr int kCardTextGap = 8;
    // Below the badge row, above the bottom padding.
    static constexpr int kCardBottomSpace = 12;
    static constexpr int kCardCornerRadius = 14;
    static constexpr int kIconButtonSize = 28;
    static constexpr int kIconSize = 16;
    // The spinner of a prompt taking in files, beside the expand button.
    static constexpr int kImportSpinnerSize = 14;
    static constexpr qreal kImportSpinnerStroke = 2;
    static constexpr int kVersionGap = 6;
    static constexpr int kCopyGap = 10;
    // The strip in the card is the strip widget's layout.
    static constexpr int kAttachmentTile = AttachmentStripLayout::kTileSize;
    static constexpr int kAttachmentsCollapsedMax = AttachmentStripModel::kCollapsedTileCount;
    static constexpr int kAttachmentsPadding = 8;
    static constexpr qreal kPromptLineHeight = 1.45;
    // --- The notes card ---
    static constexpr int kNotesPaddingH = 14;
    static constexpr int kNotesPaddingV = 12;
    static constexpr int kNotesIconBox = 22;
    static constexpr int kNotesHeaderGap = 8;
    static constexpr int kNotesBoxPadding = 14;
    static constexpr int kNotesAccentWidth = 4;
    static constexpr int kNotesAccentGap = 12;
    static constexpr int kNotesCornerRadius = 16;
    // 14 + 14 card padding, 14 + 14 box padding, 4 + 12 bar and gap.
    static constexpr int kNotesTextInset = 72;
    static constexpr qreal kNotesLineHeight = 1.55;
    static inline const QString notesTitle = QStringLiteral("Task notes");
    // --- The hint ---
    static constexpr int kHintPaddingH = 8;
    static constexpr int kHintPaddingTop = 4;

    // `base` is the view's font; the styles derive from it.
    explicit DialogTimelineLayoutMetrics(const QFont& base);

    const QFont& promptFont() const { return promptFont_; }
    const QFont& badgeFont() const { return badgeFont_; }
    const QFont& creationDateFont() const { return creationDateFont_; }
    const QFont& copyLabelFont() const { return copyLabelFont_; }
    const QFont& notesTitleFont() const { return notesTitleFont_; }
    const QFont& notesFont() const { return notesFont_; }
    const QFont& hintFont() const { return hintFont_; }
    qreal promptLineHeight() const;
    qreal notesLineHeight() const;

    int hintExtentFor(int width) const;
    int notesExtentFor(const QString& notes, int width) const;
    // The card's height with `displayText` (the prompt's projection as the card shows it).
    int dialogExtentFor(const DialogListItem& item, const QString& displayText, bool attachmentsExpanded, int width,
                        bool showCreationDate) const;
    // A cheap stand-in for dialogExtentFor until the card is measured: the text's lines from its
    // paragraphs' lengths at the font's average character width (the collapsed paragraph at most
    // DialogPromptDisplay::kMaxLength characters), and the badges on one run.
    int estimatedDialogExtentFor(const DialogListItem& item, const QString& bodyText, bool expanded,
                                 bool attachmentsExpanded, int width) const;

    // The text of a prompt card, a paragraph at the prompt's line height; a blank when empty.
    int promptTextHeight(const QString& displayText, int textWidth) const;
    // That text without highlights laid out as its card draws it (DialogPromptPreview::layOut);
    // the same layout for the same text and width while it is among the texts measured last.
    std::shared_ptr<const QTextLayout> promptTextLayout(const QString& displayText, int textWidth) const;
    int estimatedPromptTextHeight(const QString& bodyText, bool expanded, int textWidth) const;
    int notesTextHeight(const QString& notes, int textWidth) const;
    int notesTitleHeight() const;
    static int attachmentTilesShown(qint64 count, bool expanded);
    static bool showsHiddenAttachmentTile(qint64 count, bool expanded);
    int attachmentsSectionHeight(qint64 count, bool expanded, int textWidth) const;

    // The badges of the bottom row, in order (tags, attachment count, age, creation date), and the copy button.
    struct MetadataItem {
        enum class Kind { tag, attachments, age, creationDate };
        Kind kind;
        QString text;
        QSizeF size;
    };
    std::vector<MetadataItem> metadataItems(const DialogListItem& item, bool showCreationDate,
                                            std::optional<qint64> now = std::nullopt) const;
    int metadataRowHeight(const DialogListItem& item, int textWidth, bool showCreationDate) const;
    // The same for badges already made.
    int metadataRowHeight(const std::vector<MetadataItem>& badges, int textWidth) const;
    // The width left to the badges beside the copy button.
    qreal metadataAvailableWidth(int textWidth) const;
    QSizeF metaBadgeSize(const QString& text) const;
    QSizeF creationDateSize(const QString& text) const;
    QSizeF copyButtonSize() const;
    static QString attachmentCountLabel(qint64 count);

private:
    int cardExtent(const DialogListItem& item, int textHeight, bool attachmentsExpanded, int textWidth,
                   int metadataHeight) const;

    // A card's text is laid out to measure its row and again to paint the card: the layouts of
    // the texts measured last are kept for the card to draw. Only short texts (a collapsed card's)
    // are kept, so that no long prompt is held here once its card has changed.
    struct MeasuredText {
        QString text;
        int width = 0;
        std::shared_ptr<const QTextLayout> layout;
    };
    static constexpr int kMeasuredTexts = 32;
    static constexpr qsizetype kMeasuredTextLength = 1024;
    mutable std::vector<MeasuredText> measuredTexts_;
    mutable std::size_t nextMeasuredText_ = 0;

    // Measured once: every card asks for them.
    qreal promptAverageCharWidth_ = 1;
    QSizeF copyButtonSize_;
    qreal badgeHeight_ = 0;
    qreal creationDateHeight_ = 0;
    int notesTitleHeight_ = 0;
    QFont promptFont_;
    QFont badgeFont_;
    QFont creationDateFont_;
    QFont copyLabelFont_;
    QFont notesTitleFont_;
    QFont notesFont_;
    QFont hintFont_;
};

} // namespace quillory
