#pragma once

#include "presentation/workspace/attachments/attachment_strip_model.h"

#include <QRect>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;
class QWidget;

namespace quillory {

class AttachmentThumbnailCache;
class DialogAttachmentFeed;

// The attachment strip inside the prompt cards the timeline paints: the prompt's rows as the
// feed delivers them, laid out as the strip widget lays out its tiles, and painted by the same
// painter. Nothing is shown until a prompt's rows have come. The buttons are drawn on the one
// tile the pointer is on (or leaves), as far in as its hover animation has gone.
class DialogCardAttachmentStrip {
public:
    struct Tiles {
        std::vector<AttachmentStripTile> tiles;
        // In the same coordinates as the card's section.
        std::vector<QRect> rects;
    };

    struct Buttons {
        QString dialogId;
        int tileIndex = -1;
        qreal progress = 0;
    };

    DialogCardAttachmentStrip(DialogAttachmentFeed& feed, AttachmentThumbnailCache& thumbnails);

    DialogAttachmentFeed& feed() const { return feed_; }
    // The tiles of a prompt's strip in its card's attachment section (the strip starts below the
    // section's top padding); none until the feed has the prompt's rows or when it has none.
    Tiles tilesOf(const QString& dialogId, bool showAll, const QRectF& section) const;
    void setButtons(const Buttons& buttons) { buttons_ = buttons; }
    const Buttons& buttons() const { return buttons_; }
    void paint(QPainter& painter, const QWidget& view, const QString& dialogId, const Tiles& tiles) const;

private:
    DialogAttachmentFeed& feed_;
    AttachmentThumbnailCache& thumbnails_;
    Buttons buttons_;
};

} // namespace quillory
