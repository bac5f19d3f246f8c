#include "presentation/workspace/attachments/attachment_strip_view.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/workspace/attachments/attachment_strip_layout.h"
#include "presentation/workspace/attachments/attachment_strip_model.h"
#include "presentation/workspace/attachments/attachment_thumbnail_cache.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace quillory {
namespace {

constexpr int kIconSize = 14;

bool insideCircle(const QRect& box, const QPoint& position)
{
    const QPointF offset = QPointF(position) - QRectF(box).center();
    const qreal radius = box.width() / 2.0;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

} // namespace

AttachmentStripView::AttachmentStripView(AttachmentStripModel& model, AttachmentThumbnailCache& thumbnails,
                                         QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , thumbnails_(thumbnails)
{
    setObjectName(QStringLiteral("attachmentStrip"));
    setAccessibleName(QStringLiteral("Attachments"));
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&model_, &AttachmentStripModel::changed, this, [this] {
        setHovered(std::nullopt);
        pressed_.reset();
        updateGeometry();
        update();
    });
    connect(&thumbnails_, &AttachmentThumbnailCache::thumbnailsChanged, this, qOverload<>(&QWidget::update));
}

QSize AttachmentStripView::sizeHint() const
{
    const int count = int(model_.tiles().size());
    const int width = AttachmentStripLayout::naturalWidth(count);
    return {width, AttachmentStripLayout::heightFor(count, width)};
}

QSize AttachmentStripView::minimumSizeHint() const
{
    const int count = int(model_.tiles().size());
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
    return index >= 0 && index < int(rects.size()) ? rects[std::size_t(index)] : QRect();
}

std::optional<int> AttachmentStripView::tileAt(const QPoint& position) const
{
    const std::vector<QRect> rects = AttachmentStripLayout::tileRects(int(model_.tiles().size()), width());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(position)) {
            return int(i);
        }
    }
    return std::nullopt;
}

std::optional<AttachmentStripView::Hit> AttachmentStripView::hitAt(const QPoint& position) const
{
    // The hovered tile's buttons lie over it and its neighbours, so they are hit first.
    if (hovered_.has_value() && model_.tiles()[std::size_t(*hovered_)].kind == AttachmentStripTile::Kind::attachment) {
        const QRect tile = tileRect(*hovered_);
        if (insideCircle(AttachmentStripLayout::removeButtonRect(tile), position)) {
            return Hit{*hovered_, Target::removeButton};
        }
        if (insideCircle(AttachmentStripLayout::downloadButtonRect(tile), position)) {
            return Hit{*hovered_, Target::downloadButton};
        }
    }
    if (const std::optional<int> index = tileAt(position)) {
        return Hit{*index, Target::tile};
    }
    return std::nullopt;
}

void AttachmentStripView::setHovered(std::optional<int> index)
{
    if (hovered_ == index) {
        return;
    }
    hovered_ = index;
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
        const std::optional<Hit> hit = hitAt(help->pos());
        if (!hit.has_value() || model_.tiles()[std::size_t(hit->index)].kind != AttachmentStripTile::Kind::attachment) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const QString& name = model_.tiles()[std::size_t(hit->index)].descriptor.fileName;
        const QString verb = hit->target == Target::removeButton     ? QStringLiteral("Remove ")
                             : hit->target == Target::downloadButton ? QStringLiteral("Download ")
                                                                     : QStringLiteral("Open ");
        QToolTip::showText(help->globalPos(), verb + name, this);
        return true;
    }
    return QWidget::event(event);
}

void AttachmentStripView::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<Hit> hit = hitAt(event->position().toPoint());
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
    event->accept();
}

void AttachmentStripView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_.has_value()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const Hit pressed = *pressed_;
    pressed_.reset();
    const std::optional<Hit> hit = hitAt(event->position().toPoint());
    if (!hit.has_value() || hit->index != pressed.index || hit->target != pressed.target) {
        return;
    }
    const AttachmentStripTile tile = model_.tiles()[std::size_t(hit->index)];
    if (tile.kind == AttachmentStripTile::Kind::overflow) {
        emit expandRequested();
        return;
    }
    switch (hit->target) {
    case Target::tile:
        emit openRequested(tile.attachmentId);
        break;
    case Target::removeButton:
        emit removeRequested(tile.attachmentId);
        break;
    case Target::downloadButton:
        emit downloadRequested(tile.attachmentId);
        break;
    }
}

QSize AttachmentStripView::thumbnailPixelSize() const
{
    const int side = int(std::ceil(AttachmentStripLayout::kTileSize * devicePixelRatioF()));
    return {side, side};
}

void AttachmentStripView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<AttachmentStripTile>& tiles = model_.tiles();
    const std::vector<QRect> rects = AttachmentStripLayout::tileRects(int(tiles.size()), width());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (rects[i]
                .adjusted(-AttachmentStripLayout::kButtonOverhang, -AttachmentStripLayout::kButtonOverhang,
                          AttachmentStripLayout::kButtonOverhang, AttachmentStripLayout::kButtonOverhang)
                .intersects(event->rect())) {
            paintTile(painter, tiles[i], rects[i]);
        }
    }
    // Over every tile, since they stand out of their own.
    if (hovered_.has_value() && tiles[std::size_t(*hovered_)].kind == AttachmentStripTile::Kind::attachment) {
        const QRect tile = rects[std::size_t(*hovered_)];
        paintButton(painter, AttachmentStripLayout::removeButtonRect(tile), true, true);
        paintButton(painter, AttachmentStripLayout::downloadButtonRect(tile), false, false);
    }
}

void AttachmentStripView::paintTile(QPainter& painter, const AttachmentStripTile& tile, const QRect& rect)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, AttachmentStripLayout::kCornerRadius, AttachmentStripLayout::kCornerRadius);
    if (tile.kind == AttachmentStripTile::Kind::overflow) {
        painter.fillPath(shape, theme.tokens.attachmentOverflowSurface);
        painter.setPen(theme.scheme.onSurface);
        painter.setFont(AppTypography::font(AppTextStyle::labelMedium, font(), 700));
        painter.drawText(rect, Qt::AlignCenter, QStringLiteral("+%1").arg(tile.hiddenCount));
    } else {
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(rect, theme.tokens.attachmentThumbnailSurface);
        std::optional<QImage> image;
        if (tile.showsImage) {
            image = thumbnails_.thumbnail(tile.descriptor, thumbnailPixelSize());
        }
        if (image.has_value()) {
            painter.drawImage(rect, *image);
        } else {
            paintFileFace(painter, tile.label, rect);
        }
        painter.restore();
    }
    painter.setPen(QPen(theme.tokens.attachmentTileBorder, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void AttachmentStripView::paintFileFace(QPainter& painter, const QString& label, const QRect& rect) const
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, theme.tokens.filePreviewGradientStart);
    gradient.setColorAt(1, theme.tokens.filePreviewGradientEnd);
    painter.fillRect(rect, gradient);
    QFont labelFont = AppTypography::font(AppTextStyle::labelSmall, font(), 700);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    painter.setFont(labelFont);
    painter.setPen(theme.tokens.filePreviewLabel);
    const QString shown = QFontMetrics(labelFont).elidedText(label, Qt::ElideRight, rect.width() - 8);
    painter.drawText(rect, Qt::AlignCenter, shown);
}

void AttachmentStripView::paintButton(QPainter& painter, const QRect& rect, bool neutral, bool remove) const
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    const QColor start = neutral ? theme.tokens.neutralGlowStart : theme.tokens.accentGlowStart;
    const QColor end = neutral ? theme.tokens.neutralGlowEnd : theme.tokens.accentGlowEnd;
    const QColor shadow = neutral ? theme.tokens.neutralGlowShadow : theme.tokens.accentGlowShadow;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(QRectF(rect).translated(0, 1.5));
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, end);
    painter.setBrush(gradient);
    painter.drawEllipse(rect);
    // The icons are drawn as strokes so they stay sharp at any scale.
    const QRectF icon(QPointF(rect.center()) - QPointF(kIconSize / 2.0 - 0.5, kIconSize / 2.0 - 0.5),
                      QSizeF(kIconSize, kIconSize));
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (remove) {
        const QRectF cross = icon.adjusted(3, 3, -3, -3);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    } else {
        const qreal x = icon.center().x();
        painter.drawLine(QPointF(x, icon.top() + 1.5), QPointF(x, icon.bottom() - 4));
        painter.drawLine(QPointF(x - 4, icon.bottom() - 8), QPointF(x, icon.bottom() - 4));
        painter.drawLine(QPointF(x + 4, icon.bottom() - 8), QPointF(x, icon.bottom() - 4));
        painter.drawLine(QPointF(icon.left() + 2, icon.bottom() - 1), QPointF(icon.right() - 2, icon.bottom() - 1));
    }
    painter.restore();
}

} // namespace quillory
