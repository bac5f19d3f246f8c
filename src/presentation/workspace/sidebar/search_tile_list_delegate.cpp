/*
 * Sizes and draws list rows by asking tileAt_ for the row's tile on each call, with measuring and
 * drawing both done by painter_ at rowWidth_, which starts at 0 and so must be set before rows are
 * sized.
 */
#include "presentation/workspace/sidebar/search_tile_list_delegate.h"

#include "presentation/appearance/app_appearance.h"

namespace quillory {

SearchTileListDelegate::SearchTileListDelegate(std::function<SearchTile(int row)> tileAt, QObject* parent)
    : QStyledItemDelegate(parent)
    , tileAt_(std::move(tileAt))
    , painter_(QFont())
{
}

QSize SearchTileListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return QSize(rowWidth_, painter_.extent(tileAt_(index.row()), rowWidth_) + kGap);
}

void SearchTileListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // Takes off the gap that sizeHint added, leaving the measured tile height.
    const QRect tile = option.rect.adjusted(0, 0, 0, -kGap);
    painter_.paint(*painter, QRect(tile.left(), tile.top(), rowWidth_, tile.height()), tileAt_(index.row()), colors_,
                   option.state.testFlag(QStyle::State_MouseOver) ? 1.0 : 0.0, AppAppearance::themeOf(option.widget));
}

} // namespace quillory
