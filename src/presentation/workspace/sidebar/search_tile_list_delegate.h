#pragma once

#include "presentation/workspace/sidebar/search_tile_painter.h"

#include <QStyledItemDelegate>

#include <functional>

namespace quillory {

// Paints a plain list of search tiles, one per row, 6 px apart, each as tall as its texts need
// at the list's width. The tile of a row comes from its owner.
class SearchTileListDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kGap = 6;

    SearchTileListDelegate(std::function<SearchTile(int row)> tileAt, QObject* parent = nullptr);

    void setFont(const QFont& base) { painter_ = SearchTilePainter(base); }
    void setColors(const SidebarColors& colors) { colors_ = colors; }
    void setRowWidth(int width) { rowWidth_ = width; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<SearchTile(int row)> tileAt_;
    SearchTilePainter painter_;
    SidebarColors colors_;
    int rowWidth_ = 0;
};

} // namespace quillory
