/*
 * Paints the logo as a stack of translucent layers over one gradient tile, with measures given as
 * fractions of size_ so the picture scales as a whole. A palette or parent change fetches the
 * theme's glow and hands it to setAccentGlow(), which stores the colours, recolours the shadow
 * effect and asks for a repaint. The gradient colours are used in paintEvent(), while the glow
 * colour goes to the effect alone.
 */
#include "presentation/shared/quillory_header_icon.h"

#include "presentation/appearance/app_appearance.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillory {
namespace {

// Replaces the colour's alpha instead of scaling it, so whatever alpha came in is lost.
QColor withAlpha(QColor color, qreal opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// Moves each channel the given share of its way to 255 and keeps the alpha: 139 with a share of
// 0.14 gives 139 + 116 * 0.14 = 155.24, rounded to 155.
QColor towardsWhite(const QColor& color, qreal share)
{
    const auto mix = [share](int channel) { return static_cast<int>(std::lround(channel + (255 - channel) * share)); };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()), color.alpha());
}

const QColor kForeground = withAlpha(Qt::white, 0.96);
const QColor kHighlight = withAlpha(Qt::white, 0.18);
const QColor kShade = withAlpha(Qt::black, 0.16);

} // namespace

QuilloryHeaderIcon::QuilloryHeaderIcon(qreal size, QWidget* parent)
    : QWidget(parent)
    , size_(size)
{
    // Rounded up so that a fractional size still fits: 22.5 takes a widget of 23 while the drawing
    // stays 22.5 wide.
    const int edge = static_cast<int>(std::ceil(size_));
    setFixedSize(edge, edge);
    updateShadow();
}

void QuilloryHeaderIcon::changeEvent(QEvent* event)
{
    // A new theme reaches the icon as a new palette; its accent glow colours the tile.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        const AppGradientGlowTokens glow = AppAppearance::themeOf(this).accentGradientGlow();
        setAccentGlow(glow.start, glow.end, glow.glow);
    }
    QWidget::changeEvent(event);
}

QSize QuilloryHeaderIcon::sizeHint() const
{
    const int edge = static_cast<int>(std::ceil(size_));
    return {edge, edge};
}

void QuilloryHeaderIcon::setAccentGlow(const QColor& start, const QColor& end, const QColor& glow)
{
    // Palette changes that leave the accent as it was end here, without touching the effect or
    // repainting.
    if (start == glowStart_ && end == glowEnd_ && glow == glow_) {
        return;
    }
    glowStart_ = start;
    glowEnd_ = end;
    glow_ = glow;
    updateShadow();
    update();
}

void QuilloryHeaderIcon::updateShadow()
{
    // The glow falls outside the tile, so it is drawn by an effect that may paint beyond the widget.
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
    // The effect is created on the first call, from the constructor, and reused afterwards; the
    // widget owns it once it is set.
    if (shadow == nullptr) {
        shadow = new QGraphicsDropShadowEffect(this);
        setGraphicsEffect(shadow);
    }
    // The glow's own alpha is overridden here, so only its red, green and blue matter.
    shadow->setColor(withAlpha(glow_, 0.28));
    shadow->setOffset(0, 0.18 * size_);
    shadow->setBlurRadius(0.52 * size_);
}

void QuilloryHeaderIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size_;
    const qreal w = s;
    const qreal h = s;

    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, s, s), 0.36 * s, 0.36 * s);
    QLinearGradient tileFill(0, 0, s, s);
    tileFill.setColorAt(0, towardsWhite(glowStart_, 0.14));
    tileFill.setColorAt(0.42, glowStart_);
    tileFill.setColorAt(1, glowEnd_);
    painter.fillPath(tile, tileFill);
    // Keeps the layers painted from here on within the rounded corners until the clipping is
    // switched off for the border.
    painter.setClipPath(tile);

    // Top highlight.
    QPainterPath highlight;
    highlight.addRoundedRect(QRectF(0.10 * w, 0.08 * h, 0.80 * w, 0.32 * h), 0.20 * w, 0.20 * w);
    // The gradient spans exactly the highlight's height, from 0.08 to 0.08 + 0.32 = 0.40, so it
    // has faded out at the lower edge.
    QLinearGradient highlightFill(0, 0.08 * h, 0, 0.40 * h);
    highlightFill.setColorAt(0, kHighlight);
    highlightFill.setColorAt(1, Qt::transparent);
    painter.fillPath(highlight, highlightFill);

    // Panel.
    const QRectF panelRect(0.14 * w, 0.20 * h, 0.72 * w, 0.44 * h);
    QPainterPath panel;
    panel.addRoundedRect(panelRect, 0.22 * w, 0.22 * w);
    QLinearGradient panelFill(panelRect.topLeft(), panelRect.bottomRight());
    panelFill.setColorAt(0, withAlpha(Qt::white, 0.22));
    panelFill.setColorAt(0.58, withAlpha(Qt::white, 0.10));
    panelFill.setColorAt(1, kShade);
    painter.fillPath(panel, panelFill);
    painter.setPen(QPen(withAlpha(Qt::white, 0.18), 0.8));
    painter.drawPath(panel);

    // Dot.
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(Qt::white, 0.72));
    painter.drawEllipse(QPointF(0.23 * w, 0.30 * h), 0.033 * w, 0.033 * w);
    // drawPath() fills with the current brush, even an open path. Left set, the dot's brush would
    // fill the chevron's angle and, at the end, the whole tile.
    painter.setBrush(Qt::NoBrush);

    // Prompt chevron, first its shadow.
    QPainterPath chevron;
    chevron.moveTo(0.39 * w, 0.37 * h);
    chevron.lineTo(0.49 * w, 0.49 * h);
    chevron.lineTo(0.39 * w, 0.61 * h);
    QPen chevronPen(withAlpha(Qt::black, 0.26), 0.10 * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(chevronPen);
    // The same pen is used twice, dark and shifted right and down first, so the light stroke lands
    // on top of its shadow.
    painter.drawPath(chevron.translated(0.018 * w, 0.022 * h));
    chevronPen.setColor(kForeground);
    painter.setPen(chevronPen);
    painter.drawPath(chevron);

    // Cursor bar.
    painter.setPen(QPen(kForeground, 0.075 * w, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0.53 * w, 0.61 * h), QPointF(0.64 * w, 0.61 * h));

    // Bottom sheen.
    const QRectF sheenRect(0.18 * w, 0.64 * h, 0.50 * w, 0.16 * h);
    QPainterPath sheen;
    sheen.addRoundedRect(sheenRect, 0.10 * w, 0.10 * w);
    QLinearGradient sheenFill(sheenRect.left(), 0, sheenRect.right(), 0);
    sheenFill.setColorAt(0, withAlpha(Qt::white, 0));
    sheenFill.setColorAt(0.5, withAlpha(Qt::white, 0.16));
    sheenFill.setColorAt(1, withAlpha(Qt::white, 0));
    painter.setPen(Qt::NoPen);
    painter.fillPath(sheen, sheenFill);

    // Border over everything, inside the tile.
    painter.setClipping(false);
    // The pen is centred on the outline, so under the clip the outer half of the stroke would be
    // lost at the corners.
    painter.setPen(QPen(withAlpha(Qt::white, 0.18), 0.8));
    painter.drawPath(tile);
}

} // namespace quillory
