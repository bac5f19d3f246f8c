/*
 * Replaces a push button's look with a flat segment that can stand edge to edge with others. The
 * size is fixed to sizeHint(), and paintEvent() draws everything, since nothing of the standard
 * button's painting is used: the tint of a checked or hovered segment, then the border, the focus
 * ring and the label, with the corners shaped by the segment's position.
 */
#include "presentation/workspace/drawer/drawer_segment_button.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory {
namespace {

constexpr qreal kRadius = 9;
constexpr int kVerticalPadding = 5;

} // namespace

DrawerSegmentButton::DrawerSegmentButton(const QString& label, Position position, int padding, QWidget* parent)
    : QPushButton(label, parent)
    , position_(position)
    , padding_(padding)
{
    setCheckable(true);
    // Repaints on entering and leaving, for the hover tint.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFont(AppTypography::font(AppTextStyle::labelMedium, font()));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DrawerSegmentButton::sizeHint() const
{
    // One line, never wrapped or cut: the label's own width plus the padding.
    const QFontMetrics metrics(font());
    // A label 30 px wide with a padding of 12 gives 30 + 24 + 2 = 56 px; the extra 2 is a pixel of
    // border on each side.
    return {metrics.horizontalAdvance(text()) + 2 * padding_ + 2, metrics.height() + 2 * kVerticalPadding + 2};
}

QColor DrawerSegmentButton::textColor() const
{
    const AppColorScheme& scheme = AppAppearance::themeOf(this).scheme;
    if (!isEnabled()) {
        return scheme.hint();
    }
    return scheme.onSurface;
}

void DrawerSegmentButton::paintEvent(QPaintEvent*)
{
    const AppColorScheme& scheme = AppAppearance::themeOf(this).scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, a 1 px pen falls on whole pixels and is not cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool roundLeft = position_ == Position::first || position_ == Position::only;
    const bool roundRight = position_ == Position::last || position_ == Position::only;
    QPainterPath shape;
    // The path runs clockwise from the top left. Qt counts angles anticlockwise from three
    // o'clock, so each arc has a sweep of -90: the top right one goes from 90, the top, to 0, the
    // right side. A corner that isn't rounded is a plain point.
    shape.moveTo(box.left() + (roundLeft ? kRadius : 0), box.top());
    shape.lineTo(box.right() - (roundRight ? kRadius : 0), box.top());
    if (roundRight) {
        shape.arcTo(QRectF(box.right() - 2 * kRadius, box.top(), 2 * kRadius, 2 * kRadius), 90, -90);
        shape.lineTo(box.right(), box.bottom() - kRadius);
        shape.arcTo(QRectF(box.right() - 2 * kRadius, box.bottom() - 2 * kRadius, 2 * kRadius, 2 * kRadius), 0, -90);
    } else {
        shape.lineTo(box.right(), box.bottom());
    }
    shape.lineTo(box.left() + (roundLeft ? kRadius : 0), box.bottom());
    if (roundLeft) {
        shape.arcTo(QRectF(box.left(), box.bottom() - 2 * kRadius, 2 * kRadius, 2 * kRadius), 270, -90);
        shape.lineTo(box.left(), box.top() + kRadius);
        shape.arcTo(QRectF(box.left(), box.top(), 2 * kRadius, 2 * kRadius), 180, -90);
    } else {
        shape.lineTo(box.left(), box.top());
    }
    shape.closeSubpath();
    // A checked segment keeps its tint under the mouse; the hover tint is for the others.
    if (isChecked()) {
        // The chosen segment is tinted with the primary colour, which stands apart from the
        // drawer's surface in light and dark themes alike.
        QColor chosen = scheme.primary;
        chosen.setAlphaF(0.24);
        painter.fillPath(shape, chosen);
    } else if (underMouse()) {
        QColor hover = scheme.onSurface;
        hover.setAlphaF(0.06);
        painter.fillPath(shape, hover);
    }
    painter.setPen(QPen(scheme.outline, 1));
    painter.drawPath(shape);
    if (hasFocus()) {
        painter.setPen(QPen(scheme.primary, 1.5));
        painter.drawPath(shape);
    }
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace quillory
