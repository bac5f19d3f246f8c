#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace quillory {

class AttachmentThumbnailCache;
struct AppThemeData;
struct AttachmentStripTile;

// Draws the tiles of an attachment strip and the round buttons of the hovered tile, for the strip
// widget and for the prompt cards the timeline paints alike, so both look the same.
class AttachmentStripPainter {
public:
    // A hidden button shrinks to this size while it fades out.
    static constexpr int kHiddenButtonSize = 18;
    static constexpr int kIconSize = 14;

    // `base` is the font of the view painted on; the labels derive from it.
    AttachmentStripPainter(const AppThemeData& theme, const QFont& base, AttachmentThumbnailCache& thumbnails,
                           qreal devicePixelRatio);

    // A thumbnail (asked of the cache, which decodes it off the GUI thread), the extension tile
    // while it loads or when the file is no image, or the tile counting the hidden attachments.
    void paintTile(QPainter& painter, const AttachmentStripTile& tile, const QRect& rect) const;
    // The remove and download buttons of `tile`, `progress` of the way in: 0 hidden, 1 shown.
    void paintButtons(QPainter& painter, const QRect& tile, qreal progress) const;

    // A button's circle `progress` of the way from its hidden size to its full one, about the
    // full circle's centre; the size eases out, as the fade does not.
    static QRectF buttonRectAt(const QRect& fullRect, qreal progress);

private:
    void paintFileFace(QPainter& painter, const QString& label, const QRect& rect) const;
    void paintButton(QPainter& painter, const QRect& fullRect, qreal progress, bool remove) const;
    QSize thumbnailPixelSize() const;

    const AppThemeData& theme_;
    QFont base_;
    AttachmentThumbnailCache& thumbnails_;
    qreal devicePixelRatio_;
};

} // namespace quillory
