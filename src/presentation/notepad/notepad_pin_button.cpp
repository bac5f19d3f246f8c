/*
 * Keeps the pin's drawing in one static function that needs no button, only a box, a hover state
 * and a widget to take the theme from. The button's paintEvent calls it with its own rectangle and
 * the flag set by the enter and leave handlers.
 */
#include "presentation/notepad/notepad_pin_button.h"

#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/workspace/sidebar/sidebar_separator_painter.h"

#include <QPainter>

namespace quillory {

NotepadPinButton::NotepadPinButton(const QString& objectName, QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(objectName);
    setAccessibleName(QStringLiteral("Unpin conversation"));
    setToolTip(QStringLiteral("Unpin"));
    setFixedSize(kSize, kSize);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void NotepadPinButton::paintPin(QPainter& painter, const QRectF& box, bool hovered, const QWidget& themed)
{
    const AppThemeData& theme = AppAppearance::themeOf(&themed);
    // The painter belongs to the caller, so its pen, brush and render hints are put back at the
    // end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovered) {
        // The shadow is painted first so that the fill and the pin lie over it.
        AppSurfacePainter::paintShadow(painter, box, 4, theme.primaryHoverShadow());
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColorMath::withOpacity(theme.scheme.primary, 0.16));
        painter.drawRoundedRect(box, 4, 4);
    }
    SidebarSeparatorPainter::paintPin(painter, box.adjusted(1, 1, -1, -1), theme.scheme.primary);
    painter.restore();
}

void NotepadPinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The hover flag can still be set while the button is disabled, so both are checked.
    paintPin(painter, QRectF(rect()), hovered_ && isEnabled(), *this);
}

void NotepadPinButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NotepadPinButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quillory
