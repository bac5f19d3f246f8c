/*
 * Paints a track with a knob from the button's checked state, which a click does not change: the
 * constructor sets it, and the owner reacts to clicked().
 */
#include "presentation/workspace/drawer/drawer_switch.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include "presentation/appearance/app_appearance.h"

#include <QPainter>

namespace quillory {

DrawerSwitch::DrawerSwitch(bool on, QWidget* parent)
    : QAbstractButton(parent)
{
    // A button has to be checkable before setChecked() has any effect.
    setCheckable(true);
    setChecked(on);
    // Qt has no switch role; a check box is what screen readers announce for one.
    AccessibleTraits::setRole(*this, QAccessible::CheckBox);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void DrawerSwitch::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    const bool on = isChecked();
    painter.setPen(on ? Qt::NoPen : QPen(theme.scheme.outline, 1.5));
    painter.setBrush(on ? theme.scheme.primary : theme.scheme.surfaceContainerHighest());
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = on ? track.height() - 6 : track.height() - 10;
    // In the 40 by 24 widget the track runs from x = 1 to 39 and is 18 high. On, the knob is 12
    // wide and starts at 24; off, it is 8 wide and starts at 6.
    const qreal x = on ? track.right() - 3 - knob : track.left() + 5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? theme.scheme.onPrimary : theme.scheme.outline);
    painter.drawEllipse(QRectF(x, track.center().y() - knob / 2, knob, knob));
}

} // namespace quillory
