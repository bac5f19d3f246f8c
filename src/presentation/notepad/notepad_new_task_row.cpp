/*
 * Paints a card-like button whose colours follow whether it is enabled, pressed or hovered. The
 * enter and leave handlers record the hover and ask for a repaint, and painting reads that flag
 * afresh with the button's own state.
 */
#include "presentation/notepad/notepad_new_task_row.h"

#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/workspace/controls/quick_action_symbols.h"

#include <QPainter>

namespace quillory {

NotepadNewTaskRow::NotepadNewTaskRow(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("notepadLeftNewTaskButton"));
    setText(QStringLiteral("New task"));
    setAccessibleName(QStringLiteral("New task"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize NotepadNewTaskRow::sizeHint() const
{
    // The 44 covers the text insets in paintEvent: a 60 px label gives a 104 px row, a 103 px card
    // and 63 px for the text after 32 on the left and 8 on the right.
    return {fontMetrics().horizontalAdvance(text()) + 44, 32};
}

void NotepadNewTaskRow::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NotepadNewTaskRow::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void NotepadNewTaskRow::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // Half a pixel in from the edge, the 1 px outline falls on whole pixels and isn't clipped.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The first state that holds wins, so a pressed row under the pointer gets 0.16, not 0.12.
    const qreal tint = !enabled ? 0.04 : isDown() ? 0.16 : hovered_ ? 0.12 : 0.07;
    painter.setPen(QPen(AppColorMath::withOpacity(theme.scheme.primary, enabled ? 0.22 : 0.1), 1));
    painter.setBrush(AppColorMath::withOpacity(theme.scheme.primary, tint));
    painter.drawRoundedRect(card, 8, 8);
    const QColor color = enabled ? theme.scheme.primary : AppColorMath::withOpacity(theme.scheme.onSurface, 0.38);
    QuickActionSymbols::add(painter, QRectF(card.left() + 10, card.center().y() - 7, 14, 14), color);
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(enabled ? theme.scheme.onSurface : color);
    painter.drawText(card.adjusted(32, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

} // namespace quillory
