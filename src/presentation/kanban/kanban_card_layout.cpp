/*
 * Turns a row and a width into a height, and a card's rectangle into the boxes of its parts.
 * Measuring and placing share one title width, so the line count behind a card's height fits the
 * title box given for it. The fonts are fixed at construction, so another font needs a new object.
 */
#include "presentation/kanban/kanban_card_layout.h"

#include "application/board/conversation_kanban_column_rows.h"
#include "presentation/kanban/kanban_title_widths.h"

namespace quillory {
namespace {

QFont smaller(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

} // namespace

KanbanCardLayout::KanbanCardLayout(const QFont& font, std::shared_ptr<KanbanTitleWidths> titleWidths)
    : titleFont_(font)
    , timeFont_(smaller(font))
    , titleMetrics_(titleFont_)
    // The widest saved time: a date of another year.
    , timeColumnWidth_(QFontMetrics(timeFont_).horizontalAdvance(QStringLiteral("Mar 30, 2026")) + 4)
    , titleWidths_(std::move(titleWidths))
{
}

int KanbanCardLayout::titleWidth(const QRect& entry, bool pinned) const
{
    // An entry 300 wide with a time column of 70 leaves 300 - 24 - 4 - 10 - 70 - 8 = 184 for the
    // title, or 164 when pinned.
    int width = entry.width() - 2 * kPaddingX - kBarWidth - kBarGap - timeColumnWidth() - 8;
    if (pinned) {
        width -= kPinSize + 6;
    }
    return std::max(width, 24);
}

int KanbanCardLayout::titleLines(const ConversationKanbanColumnRow& row, int width) const
{
    const int advance = titleWidths_->advance(titleFont_, row.summary->explicitTitleOrFallback());
    return advance <= titleWidth(QRect(0, 0, width, 0), row.summary->pinned) ? 1 : 2;
}

int KanbanCardLayout::entryHeight(const ConversationKanbanColumnRow& row, int width) const
{
    // Rows other than cards leave before `summary` is read, since it may be null.
    if (row.kind != ConversationKanbanColumnRow::Kind::card) {
        return kHeaderHeight;
    }
    return 2 * kPaddingY + titleLines(row, width) * titleLineHeight();
}

size_t qHash(const KanbanCardLayout::TitleKey& key, size_t seed)
{
    return qHashMulti(seed, key.title, key.box.width(), key.box.height());
}

const HighlightedTextLayout& KanbanCardLayout::titleLayout(const QString& title, const QRect& box) const
{
    // The key holds the box's size without its position, so a scrolled card finds its layout
    // again.
    const TitleKey key{title, box.size()};
    if (const HighlightedTextLayout* kept = titleLayouts_.object(key)) {
        return *kept;
    }
    auto* layout = new HighlightedTextLayout(box.size(), titleFont_, title, {}, 2, titleLineHeight());
    // The cache owns the layout and may delete it when a later insert needs room, so callers must
    // not keep the reference.
    titleLayouts_.insert(key, layout);
    return *layout;
}

QRect KanbanCardLayout::barRect(const QRect& entry) const
{
    return QRect(entry.left() + kPaddingX, entry.top() + kPaddingY, kBarWidth, entry.height() - 2 * kPaddingY);
}

QRect KanbanCardLayout::titleRect(const QRect& entry, bool pinned) const
{
    return QRect(entry.left() + kPaddingX + kBarWidth + kBarGap, entry.top() + kPaddingY, titleWidth(entry, pinned),
                 entry.height() - 2 * kPaddingY);
}

QRect KanbanCardLayout::pinRect(const QRect& entry) const
{
    const QRect time = timeRect(entry);
    return QRect(time.left() - 6 - kPinSize, entry.top() + kPaddingY + (titleLineHeight() - kPinSize) / 2, kPinSize,
                 kPinSize);
}

QRect KanbanCardLayout::timeRect(const QRect& entry) const
{
    // `right()` is the last pixel inside, hence the + 1: for an entry from 0 to 299 and a column
    // of 70, the box runs from 218 to 287.
    return QRect(entry.right() - kPaddingX - timeColumnWidth() + 1, entry.top() + kPaddingY, timeColumnWidth(),
                 titleLineHeight());
}

} // namespace quillory
