#pragma once

#include "presentation/widgets/highlighted_text_layout.h"

#include <QCache>
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <memory>

namespace quillory {

struct ConversationKanbanColumnRow;
class KanbanTitleWidths;

// Where a board card and a group header put their parts, for the extents that measure them and
// the delegate that paints them. A card is one row: the priority bar, the title (one or two lines,
// from its width alone), the pin of a pinned task and the saved time in a column of fixed width.
class KanbanCardLayout {
public:
    static constexpr int kPaddingX = 12;
    static constexpr int kPaddingY = 10;
    static constexpr int kBarWidth = 4;
    static constexpr int kBarGap = 10;
    static constexpr int kPinSize = 14;
    static constexpr int kHeaderHeight = 30;

    KanbanCardLayout(const QFont& font, std::shared_ptr<KanbanTitleWidths> titleWidths);

    const QFont& titleFont() const { return titleFont_; }
    const QFont& timeFont() const { return timeFont_; }
    int titleLineHeight() const { return titleMetrics_.lineSpacing(); }

    // The height of a card whose title takes one line: where every card starts before it is measured.
    int oneLineCardHeight() const { return 2 * kPaddingY + titleLineHeight(); }
    // The height of the row's entry at a width.
    int entryHeight(const ConversationKanbanColumnRow& row, int width) const;
    // One or two lines of title at a width; the title widths are kept by the board, so a rebuild
    // of the same tasks measures nothing again.
    int titleLines(const ConversationKanbanColumnRow& row, int width) const;

    // The title laid out in its box, kept for the cards painted lately: every keystroke in the
    // board's search field repaints much the same cards at the top of each column.
    const HighlightedTextLayout& titleLayout(const QString& title, const QRect& box) const;

    QRect barRect(const QRect& entry) const;
    QRect titleRect(const QRect& entry, bool pinned) const;
    QRect pinRect(const QRect& entry) const;
    QRect timeRect(const QRect& entry) const;

private:
    int titleWidth(const QRect& entry, bool pinned) const;
    int timeColumnWidth() const { return timeColumnWidth_; }

    QFont titleFont_;
    QFont timeFont_;
    QFontMetrics titleMetrics_;
    int timeColumnWidth_;
    std::shared_ptr<KanbanTitleWidths> titleWidths_;
    struct TitleKey {
        QString title;
        QSize box;

        bool operator==(const TitleKey&) const = default;
    };
    friend size_t qHash(const TitleKey& key, size_t seed);
    // Some screens of cards in every column.
    static constexpr int kKeptTitles = 200;
    mutable QCache<TitleKey, HighlightedTextLayout> titleLayouts_{kKeptTitles};
};

} // namespace quillory
