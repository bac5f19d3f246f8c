/*
 * Draws a flat icon button entirely by hand in paintEvent(), from flags that the setters and the
 * hover events keep. Each change of look only stores its value and asks for a repaint. The symbol
 * is a callable that receives the painter, a box and a colour, so the button decides placement and
 * tint and the callable decides the shape.
 */
#include "presentation/notepad/notepad_compact_icon_button.h"

#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"

#include <QPainter>

namespace quillory {

NotepadCompactIconButton::NotepadCompactIconButton(const QString& objectName, const QString& tooltip, Symbol symbol,
                                                   int size, int iconSize, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(std::move(symbol))
    , size_(size)
    , iconSize_(iconSize)
{
    if (!objectName.isEmpty()) {
        setObjectName(objectName);
    }
    setDescription(tooltip);
    setFixedSize(size, size);
    // A click does not take the keyboard from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void NotepadCompactIconButton::setSymbol(Symbol symbol)
{
    symbol_ = std::move(symbol);
    update();
}

void NotepadCompactIconButton::setDescription(const QString& description)
{
    setToolTip(description);
    setAccessibleName(description);
}

void NotepadCompactIconButton::setSelected(bool selected)
{
    // A toggle tells screen readers its state as a checked button.
    if (isCheckable()) {
        setChecked(selected);
    }
    // Compared with the selected flag, not the checked one, which a click can change by itself.
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

void NotepadCompactIconButton::setSquareCorners(bool square)
{
    square_ = square;
    update();
}

void NotepadCompactIconButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NotepadCompactIconButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void NotepadCompactIconButton::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel on each side: a 24 px button gets a box from 0.5 to 23.5, centred on
    // 12.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = square_ ? 0 : 6;
    const bool enabled = isEnabled();
    QColor fill = Qt::transparent;
    // A disabled button matches neither branch and gets no fill, even while selected.
    if (enabled && selected_) {
        fill = AppColorMath::withOpacity(theme.scheme.primary, hovered_ || isDown() ? 0.2 : 0.14);
    } else if (enabled && (hovered_ || isDown())) {
        fill = AppColorMath::withOpacity(theme.scheme.onSurface, isDown() ? 0.12 : 0.08);
    }
    if (fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, radius, radius);
    }
    // Disabled, a selected button also falls back to the muted colour before it is faded.
    QColor color = selected_ && enabled ? theme.scheme.primary : theme.scheme.onSurfaceVariant;
    if (!enabled) {
        color = AppColorMath::withOpacity(color, 0.38);
    }
    if (symbol_) {
        // Centred on the box: a 15 px icon in a 24 px button runs from 4.5 to 19.5.
        const QRectF icon(box.center().x() - iconSize_ / 2.0, box.center().y() - iconSize_ / 2.0, iconSize_, iconSize_);
        symbol_(painter, icon, color);
    }
}

} // namespace quillory
