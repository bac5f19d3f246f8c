/*
 * Lays out and paints the attachment tiles inside a prompt card. A caller first asks for a
 * dialog's tiles in the card's section, then passes that result back for painting, so tiles and
 * rectangles stay paired by index. The button state is kept apart from the tiles and is matched by
 * dialog and index at paint time.
 */
#include "presentation/workspace/timeline/dialog_card_attachment_strip.h"

#include "application/workspace/pane/dialog_attachment_feed.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/workspace/attachments/attachment_strip_layout.h"
#include "presentation/workspace/attachments/attachment_strip_painter.h"
#include "presentation/workspace/timeline/dialog_timeline_layout_metrics.h"

#include <QWidget>

#include <cmath>

namespace quillory {

DialogCardAttachmentStrip::DialogCardAttachmentStrip(DialogAttachmentFeed& feed, AttachmentThumbnailCache& thumbnails)
    : feed_(feed)
    , thumbnails_(thumbnails)
{
}

DialogCardAttachmentStrip::Tiles DialogCardAttachmentStrip::tilesOf(const QString& dialogId, bool showAll,
                                                                    const QRectF& section) const
{
    Tiles result;
    const std::vector<Attachment>* rows = feed_.attachmentsOf(dialogId);
    // A null answer and an empty list both end as no tiles and no rectangles.
    if (rows == nullptr || rows->empty()) {
        return result;
    }
    result.tiles = AttachmentStripModel::tilesFor(*rows, showAll);
    const QPoint origin(int(std::lround(section.left())),
                        int(std::lround(section.top())) + DialogTimelineLayoutMetrics::kAttachmentsPadding);
    // The width is floored while the origin is rounded: a section 300.7 wide wraps its tiles
    // within 300, so none can stick out on the right.
    result.rects =
        AttachmentStripLayout::wrappedTileRects(int(result.tiles.size()), int(std::floor(section.width())), origin);
    return result;
}

void DialogCardAttachmentStrip::paint(QPainter& painter, const QWidget& view, const QString& dialogId,
                                      const Tiles& tiles) const
{
    const AttachmentStripPainter strip(AppAppearance::themeOf(&view), view.font(), thumbnails_,
                                       view.devicePixelRatioF());
    for (std::size_t i = 0; i < tiles.tiles.size(); ++i) {
        strip.paintTile(painter, tiles.tiles[i], tiles.rects[i]);
    }
    // The index may have been set for a longer strip, so it is checked against these tiles before
    // use.
    const int index = buttons_.tileIndex;
    if (buttons_.dialogId == dialogId && index >= 0 && index < int(tiles.tiles.size()) &&
        tiles.tiles[std::size_t(index)].kind == AttachmentStripTile::Kind::attachment) {
        strip.paintButtons(painter, tiles.rects[std::size_t(index)], buttons_.progress);
    }
}

} // namespace quillory
