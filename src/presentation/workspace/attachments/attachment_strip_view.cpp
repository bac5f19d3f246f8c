/*
 * Turns mouse and paint events into calls on the layout, model and painter, and emits a request
 * signal once a click is complete. Tile rectangles are not stored: they are worked out from the
 * tile count and the current width at each use, so hit testing and painting see the same geometry.
 * A move sets the hover, a press records what was hit under that hover, and a release emits only
 * if it hits the same thing. The hover and the press are indexes into the model's tiles, so a
 * model change has to drop both before they are used again.
 */
#include "presentation/workspace/attachments/attachment_strip_view.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/workspace/attachments/attachment_strip_layout.h"
#include "presentation/workspace/attachments/attachment_strip_model.h"
#include "presentation/workspace/attachments/attachment_strip_painter.h"
#include "presentation/workspace/attachments/attachment_thumbnail_cache.h"
#include "presentation/workspace/attachments/attachment_tile_hover_animation.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace quillory {
AttachmentStripView::AttachmentStripView(AttachmentStripModel& model, AttachmentThumbnailCache& thumbnails,
                                         QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , thumbnails_(thumbnails)
    , hoverAnimation_(new AttachmentTileHoverAnimation(this))
{
    setObjectName(QStringLiteral("attachmentStrip"));
    setAccessibleName(QStringLiteral("Attachments"));
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The stored indexes belong to the old tile list, and hitAt() looks up hovered_ without a
    // range check, so they go first. The explicit update() is needed because setHovered() returns
    // early when nothing was hovered.
    connect(&model_, &AttachmentStripModel::changed, this, [this] {
        setHovered(std::nullopt);
        pressed_.reset();
        updateGeometry();
        update();
    });
    connect(&thumbnails_, &AttachmentThumbnailCache::thumbnailsChanged, this, qOverload<>(&QWidget::update));
    connect(hoverAnimation_, &AttachmentTileHoverAnimation::changed, this, qOverload<>(&QWidget::update));
}

QSize AttachmentStripView::sizeHint() const
{
    const int count = int(model_.tiles().size());
    // The preferred size has every tile at its natural width, and the height follows from that
    // same width.
    const int width = AttachmentStripLayout::naturalWidth(count);
    return {width, AttachmentStripLayout::heightFor(count, width)};
}

QSize AttachmentStripView::minimumSizeHint() const
{
    const int count = int(model_.tiles().size());
    // An empty strip asks for no width. Otherwise one tile's width is enough, while the height is
    // still worked out for the full count at that width.
    const int width = count == 0 ? 0 : AttachmentStripLayout::naturalWidth(1);
    return {width, AttachmentStripLayout::heightFor(count, width)};
}

int AttachmentStripView::heightForWidth(int width) const
{
    return AttachmentStripLayout::heightFor(int(model_.tiles().size()), width);
}

QRect AttachmentStripView::tileRect(int index) const
{
    const std::vector<QRect> rects = AttachmentStripLayout::tileRects(int(model_.tiles().size()), width());
    // An index outside the current tiles gives a null rectangle, so callers may pass one that has
    // gone stale.
    return index >= 0 && index < int(rects.size()) ? rects[std::size_t(index)] : QRect();
}

std::optional<int> AttachmentStripView::tileAt(const QPoint& position) const
{
    const std::vector<QRect> rects = AttachmentStripLayout::tileRects(int(model_.tiles().size()), width());
    // Looks at the tile rectangles alone; the buttons of a hovered tile play no part here, unlike
    // in hitAt().
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(position)) {
            return int(i);
        }
    }
    return std::nullopt;
}

std::optional<AttachmentStripHit> AttachmentStripView::hitAt(const QPoint& position) const
{
    // The lookup relies on hovered_ being a valid index, which holds because it is set from hits
    // on the current tiles and cleared when the model changes. The layout gets the index only for
    // an attachment tile, so the tile counting the hidden ones never offers buttons to hit.
    const bool showsButtons =
        hovered_.has_value() && model_.tiles()[std::size_t(*hovered_)].kind == AttachmentStripTile::Kind::attachment;
    return AttachmentStripLayout::hitAt(AttachmentStripLayout::tileRects(int(model_.tiles().size()), width()),
                                        showsButtons ? hovered_ : std::nullopt, position);
}

void AttachmentStripView::setHovered(std::optional<int> index)
{
    // Moves within one tile end here, so they neither set the animation's key again nor repaint
    // the strip.
    if (hovered_ == index) {
        return;
    }
    hovered_ = index;
    const bool showsButtons =
        hovered_.has_value() && model_.tiles()[std::size_t(*hovered_)].kind == AttachmentStripTile::Kind::attachment;
    // The key is the tile's index written as text, so tile 2 becomes "2"; paintEvent() parses it
    // back to find the tile that carries the buttons.
    hoverAnimation_->setHoveredKey(showsButtons ? QString::number(*hovered_) : QString());
    if (hovered_.has_value()) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
    update();
}

bool AttachmentStripView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<AttachmentStripHit> hit = hitAt(help->pos());
        // Between tiles and on the counting tile there is no file to name, so a tip still showing
        // is hidden. Ignoring the event while returning true lets Qt offer it to the parent
        // widget.
        if (!hit.has_value() || model_.tiles()[std::size_t(hit->index)].kind != AttachmentStripTile::Kind::attachment) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const QString& name = model_.tiles()[std::size_t(hit->index)].descriptor.fileName;
        QToolTip::showText(help->globalPos(), AttachmentStripLayout::toolTipFor(hit->target, name), this);
        return true;
    }
    return QWidget::event(event);
}

void AttachmentStripView::mouseMoveEvent(QMouseEvent* event)
{
    // The hit is tested with the hover as it was before this move, so the layout can take the
    // buttons of the tile hovered until now into account.
    const std::optional<AttachmentStripHit> hit = hitAt(event->position().toPoint());
    setHovered(hit.has_value() ? std::optional<int>(hit->index) : std::nullopt);
    QWidget::mouseMoveEvent(event);
}

void AttachmentStripView::leaveEvent(QEvent* event)
{
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void AttachmentStripView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The hover stays as the last move left it, so the release sees the same buttons as the press.
    pressed_ = hitAt(event->position().toPoint());
    // Accepted even when nothing was hit, so this widget also gets the matching release; pressed_
    // is then empty and the release goes to the base class.
    event->accept();
}

void AttachmentStripView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_.has_value()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const AttachmentStripHit pressed = *pressed_;
    // Cleared before the outcome is known, so a press that ends elsewhere cannot pair with a later
    // release.
    pressed_.reset();
    const std::optional<AttachmentStripHit> hit = hitAt(event->position().toPoint());
    // Index and target must both match: pressing a tile's remove button and releasing on the same
    // tile outside that button does nothing.
    if (!hit.has_value() || hit->index != pressed.index || hit->target != pressed.target) {
        return;
    }
    // Copied, because a slot connected to the signals below may change the model's tiles while the
    // emit is still using the id.
    const AttachmentStripTile tile = model_.tiles()[std::size_t(hit->index)];
    switch (AttachmentStripModel::actionFor(tile, hit->target)) {
    case AttachmentStripAction::expand:
        emit expandRequested();
        break;
    case AttachmentStripAction::open:
        emit openRequested(tile.attachmentId);
        break;
    case AttachmentStripAction::remove:
        emit removeRequested(tile.attachmentId);
        break;
    case AttachmentStripAction::download:
        emit downloadRequested(tile.attachmentId);
        break;
    }
}

void AttachmentStripView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AttachmentStripPainter strip(AppAppearance::themeOf(this), font(), thumbnails_, devicePixelRatioF());
    const std::vector<AttachmentStripTile>& tiles = model_.tiles();
    const std::vector<QRect> rects = AttachmentStripLayout::tileRects(int(tiles.size()), width());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // Tiles away from the dirty area are skipped. The margin is the distance the buttons stand
        // out, so a change in that border counts as touching the tile.
        if (rects[i]
                .adjusted(-AttachmentStripLayout::kButtonOverhang, -AttachmentStripLayout::kButtonOverhang,
                          AttachmentStripLayout::kButtonOverhang, AttachmentStripLayout::kButtonOverhang)
                .intersects(event->rect())) {
            // Painting can ask the cache for a thumbnail it does not have yet; its
            // thumbnailsChanged signal later triggers the repaint that shows it.
            strip.paintTile(painter, tiles[i], rects[i]);
        }
    }
    // Over every tile, since they stand out of their own.
    bool ok = false;
    // The animation's key, not hovered_, decides which tile gets buttons. It is kept apart from
    // the model, so the parsed index is checked against the current tiles and their kind before
    // use.
    const int buttonsOn = hoverAnimation_->key().toInt(&ok);
    if (ok && buttonsOn >= 0 && buttonsOn < int(tiles.size()) &&
        tiles[std::size_t(buttonsOn)].kind == AttachmentStripTile::Kind::attachment) {
        strip.paintButtons(painter, rects[std::size_t(buttonsOn)], hoverAnimation_->progress());
    }
}

} // namespace quillory
