/*
 * Draws the status filter's symbol with plain painter calls and keeps no state. `paint()` centres
 * the glyph in the given box and picks one of two pictures: with all statuses selected it resolves
 * their accents and hands them to `paintRing()`, otherwise it draws the funnel and its dot itself.
 * `paintRing()` needs no theme or filter, only colours.
 */
#include "presentation/workspace/controls/conversation_status_filter_glyph.h"

#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace quillory {

void ConversationStatusFilterGlyph::paint(QPainter& painter, const QRectF& box, qreal size,
                                          const ConversationStatusFilter& filter, const QWidget* widget)
{
    const qreal side = 1.4 * size;
    const QRectF glyph(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // Both ways out of this method must restore the painter, or the caller would go on with the
    // glyph's pen and brush.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (filter.areAllSelected()) {
        const StatusColorResolver colors = AppAppearance::statusColorsOf(widget);
        std::vector<QColor> accents;
        // The order of the full filter's statuses decides which arc gets which colour.
        const ConversationStatusFilter all = ConversationStatusFilter::all();
        for (const QString& status : all.statuses()) {
            accents.push_back(colors.resolve(status).accent);
        }
        paintRing(painter, glyph, accents);
        painter.restore();
        return;
    }
    const AppThemeData& theme = AppAppearance::themeOf(widget);
    // A funnel of 1.45 times the size, and a ringed dot over its top right corner.
    const qreal funnel = 1.45 * size;
    const QRectF area(glyph.center().x() - funnel / 2, glyph.center().y() - funnel / 2, funnel, funnel);
    QPainterPath path;
    // The points are fractions of the funnel's edge, so the shape scales with `size`. The spout is
    // 0.2 wide, and its left side ends 0.1 higher than its right, giving a slanted tip.
    path.moveTo(area.left() + funnel * 0.08, area.top() + funnel * 0.18);
    path.lineTo(area.right() - funnel * 0.08, area.top() + funnel * 0.18);
    path.lineTo(area.center().x() + funnel * 0.1, area.top() + funnel * 0.55);
    path.lineTo(area.center().x() + funnel * 0.1, area.bottom() - funnel * 0.1);
    path.lineTo(area.center().x() - funnel * 0.1, area.bottom() - funnel * 0.2);
    path.lineTo(area.center().x() - funnel * 0.1, area.top() + funnel * 0.55);
    path.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.tokens.activeFilterForeground);
    painter.drawPath(path);
    // At size 12 the dot is 5.04 wide; the minimum of 3 takes over below a size of about 7.
    const qreal dot = std::max(0.42 * size, 3.0);
    const QRectF dotBox(area.right() - dot + 1, area.top() - 1, dot, dot);
    // The outline in the surface colour sets the dot apart from the funnel under it.
    painter.setPen(QPen(theme.scheme.surface, std::max(0.1 * size, 0.8)));
    painter.setBrush(theme.tokens.activeFilterBorder);
    painter.drawEllipse(dotBox);
    painter.restore();
}

void ConversationStatusFilterGlyph::paintRing(QPainter& painter, const QRectF& box, const std::vector<QColor>& colors)
{
    const qreal radius = std::min(box.width(), box.height()) / 2 - 0.8;
    const qreal stroke = std::max(0.9 * radius, 2.0);
    // A pen is centred on its path, so the arc runs half a stroke inside the outer radius. A box
    // of 16.8 gives radius 7.6, stroke 6.84 and arc radius 4.18.
    const qreal arcRadius = radius - stroke / 2;
    const QRectF circle(box.center().x() - arcRadius, box.center().y() - arcRadius, 2 * arcRadius, 2 * arcRadius);
    const qreal count = qreal(colors.size());
    const qreal step = 2 * std::numbers::pi / count;
    const qreal gap = 0.18;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Subtracting a quarter turn puts the first arc at the top, and half a gap on each side
        // keeps the gaps centred on the boundaries. Five colours give steps of 72 degrees, of
        // which about 61.7 are drawn.
        const qreal start = qreal(i) * step - std::numbers::pi / 2 + gap / 2;
        const qreal sweep = step - gap;
        // Qt measures angles anticlockwise in sixteenths of a degree; the ring goes clockwise.
        const auto toQt = [](qreal radians) { return int(std::lround(-radians * 180 / std::numbers::pi * 16)); };
        painter.setPen(QPen(colors[i], stroke, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(circle, toQt(start), toQt(sweep));
    }
}

} // namespace quillory
