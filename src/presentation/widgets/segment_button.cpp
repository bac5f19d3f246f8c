/*
 * Paints one segment of a segmented button as a path whose outer corners depend on its position.
 * The checked state comes from QPushButton, and nothing here unchecks the neighbouring segments.
 * lookOf turns theme and state into colours; paintEvent takes fill and outline from it and the
 * label colour from textColor, which goes back to lookOf unless the segment is disabled.
 */
#include "presentation/widgets/segment_button.h"

#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_contrast.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory {
namespace {

constexpr qreal kRadius = 9;
constexpr int kSegmentVerticalPadding = 5;

} // namespace

SegmentButton::SegmentButton(const QString& label, Position position, int padding, QWidget* parent)
    : QPushButton(label, parent)
    , position_(position)
    , padding_(padding)
{
    setCheckable(true);
    // Repaints on entering and leaving, for the hover tint.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFont(AppTypography::font(AppTextStyle::labelMedium, font()));
    // Fixed in both directions, so a layout keeps the segment at its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SegmentButton::sizeHint() const
{
    // One line, never wrapped or cut: the label's own width plus the padding.
    const QFontMetrics metrics(font());
    // A label 40 wide with padding 12 asks for 40 + 24 + 2 = 66; a font 16 high asks for 16 + 10 +
    // 2 = 28.
    return {metrics.horizontalAdvance(text()) + 2 * padding_ + 2, metrics.height() + 2 * kSegmentVerticalPadding + 2};
}

// Depends on its arguments alone, so a look can be worked out without a widget. A chosen segment
// looks the same hovered or not.
SegmentButton::Look SegmentButton::lookOf(const AppThemeData& theme, bool chosen, bool hovered)
{
    const AppColorScheme& scheme = theme.scheme;
    Look look;
    if (chosen) {
        // The selection colour is laid over the surface first, so the contrast check below
        // measures the label against the blended colour.
        look.fill = AppColorMath::compositeOver(theme.tokens.strongSelectionSurface, scheme.surface);
        look.outline = scheme.primary;
        look.text = scheme.primary;
    } else {
        look.fill = hovered
                        ? AppColorMath::compositeOver(AppColorMath::withOpacity(scheme.onSurface, 0.06), scheme.surface)
                        : scheme.surface;
        look.outline = scheme.outline;
        look.text = scheme.onSurfaceVariant;
    }
    // A theme whose primary sits close to its selection surface still shows a readable label.
    look.text = AppContrast::readable(look.text, look.fill, AppContrast::textMinimum);
    return look;
}

QColor SegmentButton::textColor() const
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    // Being disabled changes the label colour alone; fill and outline still come from lookOf.
    if (!isEnabled()) {
        return theme.scheme.hint();
    }
    return lookOf(theme, isChecked(), underMouse()).text;
}

void SegmentButton::paintEvent(QPaintEvent*)
{
    const AppColorScheme& scheme = AppAppearance::themeOf(this).scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, the 1 px outline covers whole pixels and stays inside the widget: a
    // width of 80 gives edges at 0.5 and 79.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool roundLeft = position_ == Position::first || position_ == Position::only;
    const bool roundRight = position_ == Position::last || position_ == Position::only;
    QPainterPath shape;
    // The path runs clockwise from the top left. Qt counts arc angles anticlockwise from three
    // o'clock, so each corner sweeps -90; the top right one goes from 90 (top) to 0 (right).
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
    const Look look = lookOf(AppAppearance::themeOf(this), isChecked(), underMouse());
    painter.fillPath(shape, look.fill);
    painter.setPen(QPen(look.outline, 1));
    painter.drawPath(shape);
    // Drawn over the resting outline on the same path, so focus does not move or resize the
    // segment.
    if (hasFocus()) {
        painter.setPen(QPen(scheme.primary, 1.5));
        painter.drawPath(shape);
    }
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace quillory
