/*
 * Works out one snippet card's rectangles in a single pass down the card. The constructor carries
 * a running `y` through the title row, the wrapped preview and the row of badges and buttons, and
 * no method changes a rectangle after that. `part()` maps a part to its stored rectangle, and
 * `partAt()` searches through that same mapping for hit tests.
 */
#include "presentation/workspace/composer/snippet_library_card_layout.h"

#include <QFontMetrics>

namespace quillory {
namespace {

constexpr int kRowGap = 6;
constexpr int kButtonPadding = 14;
constexpr int kBadgePadding = 8;

int textWidth(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

QFont SnippetLibraryCardLayout::titleFont(const QFont& font)
{
    QFont title = font;
    title.setBold(true);
    return title;
}

QFont SnippetLibraryCardLayout::smallFont(const QFont& font)
{
    QFont small = font;
    // A font sized in points reports a pixel size of -1, so the step down is made in whichever
    // unit the font uses. 13 pixels become 12, and 9 pixels stay 9.
    if (small.pixelSize() > 0) {
        small.setPixelSize(std::max(9, small.pixelSize() - 1));
    } else {
        small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1));
    }
    return small;
}

SnippetLibraryCardLayout::SnippetLibraryCardLayout(const Texts& texts, int width, const QFont& font)
{
    const int inner = std::max(0, width - 2 * kInset);
    const QFont title = titleFont(font);
    const QFont small = smallFont(font);

    // First row: room for the delete button at the start, the title, the edit button at the end.
    const int titleHeight = std::max(QFontMetrics(title).height(), kEditButtonEdge);
    int y = kInset;
    edit_ = QRect(kInset + inner - kEditButtonEdge, y + (titleHeight - kEditButtonEdge) / 2, kEditButtonEdge,
                  kEditButtonEdge);
    // At a width of 300 the edit button starts at 266 and the title spans 32 to 260, leaving the 6
    // pixel gap.
    title_ = QRect(kInset + kRemoveButtonEdge, y, std::max(0, edit_.left() - kRowGap - kInset - kRemoveButtonEdge),
                   titleHeight);
    // Over the card's top-left corner, revealed on hover.
    remove_ = QRect(8, 8, kRemoveButtonEdge, kRemoveButtonEdge);
    y += titleHeight + 4;

    // The huge height leaves wrapping bounded by the width alone, so the result is the full text
    // height.
    const QRect wrapped =
        QFontMetrics(small).boundingRect(QRect(0, 0, inner, 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, texts.preview);
    preview_ = QRect(kInset, y, inner, texts.preview.isEmpty() ? 0 : wrapped.height());
    y += preview_.height() + kRowGap;

    const int badgeY = y + (kButtonHeight - kBadgeHeight) / 2;
    usesBadge_ = QRect(kInset, badgeY, textWidth(small, texts.usesText) + 2 * kBadgePadding, kBadgeHeight);
    if (texts.includedInNewTasks) {
        // `QRect::right()` is the last pixel inside the rectangle, hence the + 1 before the gap.
        includedBadge_ = QRect(usesBadge_.right() + 1 + kRowGap, badgeY,
                               textWidth(small, kIncludedText) + 2 * kBadgePadding, kBadgeHeight);
    }
    const int closeWidth = textWidth(font, kInsertAndCloseText) + 2 * kButtonPadding;
    const int insertWidth = textWidth(font, kInsertText) + 2 * kButtonPadding;
    // The buttons are placed from the right edge leftwards, so this one must come before
    // `insert_`.
    insertAndClose_ = QRect(kInset + inner - closeWidth, y, closeWidth, kButtonHeight);
    insert_ = QRect(insertAndClose_.left() - kRowGap - insertWidth, y, insertWidth, kButtonHeight);
    y += kButtonHeight + kInset;

    card_ = QRect(0, 0, width, y);
    height_ = y + kGap;
}

QRect SnippetLibraryCardLayout::part(Part part) const
{
    switch (part) {
    case Part::remove:
        return remove_;
    case Part::edit:
        return edit_;
    case Part::insert:
        return insert_;
    case Part::insertAndClose:
        return insertAndClose_;
    }
    return {};
}

std::optional<SnippetLibraryCardLayout::Part> SnippetLibraryCardLayout::partAt(const QPoint& point) const
{
    for (const Part candidate : kParts) {
        if (part(candidate).contains(point)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace quillory
