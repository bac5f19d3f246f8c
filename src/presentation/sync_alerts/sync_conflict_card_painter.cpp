/*
 * Draws one card from a finished layout, from the back to the front: surface, badge with its sign,
 * snapshot panels, texts with the selection, buttons. Positions and labels come from the layout,
 * colours from the theme, and hover, focus, selection and spinner angle from the state passed in.
 * Text colours are fitted to the background they stand on, so each background colour is settled
 * before the ink. Nothing is kept between calls.
 */
#include "presentation/sync_alerts/sync_conflict_card_painter.h"

#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_contrast.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/sync_alerts/sync_problem_sign.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory {
namespace {

using Button = SyncConflictCardLayout::Button;
using Tone = SyncConflictCardLayout::Tone;

// Code stands on the tinted panel and is matched against that colour; the other tones stand on the
// card's surface.
QColor toneColor(Tone tone, const AppThemeData& theme, const QColor& surface, const QColor& panel)
{
    const AppColorScheme& scheme = theme.scheme;
    switch (tone) {
    case Tone::error:
        return AppContrast::readable(scheme.error, surface, AppContrast::textMinimum);
    case Tone::hint:
        return AppContrast::readable(scheme.hint(), surface, AppContrast::textMinimum);
    case Tone::code:
        return AppContrast::readable(scheme.onSurface, panel, AppContrast::textMinimum);
    case Tone::title:
    case Tone::body:
    case Tone::label:
        break;
    }
    return AppContrast::readable(scheme.onSurface, surface, AppContrast::textMinimum);
}

void paintButtonIcon(QPainter& painter, Button button, const QRectF& icon, const QColor& color, bool busy,
                     qreal spinnerAngle)
{
    painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (busy) {
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The minus sign makes a growing angle turn the arc clockwise: at 90 it starts at six
        // o'clock. The span stays at three quarters of a circle.
        painter.drawArc(icon.adjusted(2, 2, -2, -2), int(-spinnerAngle * 16), 270 * 16);
        return;
    }
    if (button == Button::open) {
        // A box with an arrow leaving it.
        const QRectF box = icon.adjusted(2, 4, -4, -2);
        painter.drawPolyline(QPolygonF({QPointF(box.center().x(), box.top()), box.topLeft(), box.bottomLeft(),
                                        box.bottomRight(), QPointF(box.right(), box.center().y())}));
        painter.drawLine(QPointF(icon.center().x(), icon.center().y()), QPointF(icon.right() - 1, icon.top() + 1));
        painter.drawPolyline(
            QPolygonF({QPointF(icon.right() - 6, icon.top() + 1), QPointF(icon.right() - 1, icon.top() + 1),
                       QPointF(icon.right() - 1, icon.top() + 6)}));
        return;
    }
    painter.drawPolyline(
        QPolygonF({QPointF(icon.left() + 2, icon.center().y()), QPointF(icon.left() + 6, icon.bottom() - 3),
                   QPointF(icon.right() - 1, icon.top() + 3)}));
}

void paintButton(QPainter& painter, const SyncConflictCardLayout& layout, Button button, const QRectF& rect,
                 const SyncConflictCardContent& content, const AppThemeData& theme, const QColor& surface,
                 const SyncConflictCardPainter::State& state)
{
    const AppColorScheme& scheme = theme.scheme;
    const bool busy = button == Button::open ? content.isOpening : content.isAcknowledging;
    // Asked of the card and not of this button, so both buttons dim and lose their hover together,
    // while the spinner shows on the one whose own action is running.
    const bool enabled = !content.isBusy();
    const bool hovered = enabled && state.hoveredButton == button;
    QColor fill;
    QColor outline;
    QColor ink;
    if (button == Button::open) {
        fill = hovered ? AppColorMath::withOpacity(scheme.primary, 0.08) : QColor(Qt::transparent);
        outline = scheme.outline;
        ink = AppContrast::readable(scheme.primary, surface, AppContrast::textMinimum);
    } else {
        // The hover tint is mixed into the container colour first, so that the ink is matched
        // against the fill as it will appear. The open button has a see-through fill and matches
        // its ink against the card's surface.
        fill = AppColorMath::compositeOver(hovered ? AppColorMath::withOpacity(scheme.primary, 0.08)
                                                   : QColor(Qt::transparent),
                                           scheme.secondaryContainer);
        ink = AppContrast::readable(scheme.onSurface, fill, AppContrast::textMinimum);
    }
    // Confines the reduced opacity, the pen and the font to this button.
    painter.save();
    if (!enabled) {
        painter.setOpacity(0.5);
    }
    AppSurfacePainter::paintSurface(painter, rect.adjusted(0.5, 0.5, -0.5, -0.5), rect.height() / 2, fill, outline);
    // These offsets mirror the width the layout reserved. For a button 150 wide, the icon takes 14
    // to 30 and the label 36 to 136, which leaves 100, the same as 150 - 50.
    const QRectF icon(rect.left() + 14, rect.center().y() - 8, 16, 16);
    paintButtonIcon(painter, button, icon, ink, busy, state.spinnerAngle);
    painter.setPen(ink);
    painter.setFont(layout.buttonFont());
    painter.drawText(QRectF(icon.right() + 6, rect.top(), rect.right() - icon.right() - 6 - 14, rect.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, layout.buttonLabel(button));
    painter.restore();
}

} // namespace

// The layout must have been made from the same content: its rectangles and texts are drawn as they
// are, and the content is read here just for the busy flags of the buttons.
void SyncConflictCardPainter::paint(QPainter& painter, const QRect& entry, const SyncConflictCardLayout& layout,
                                    const SyncConflictCardContent& content, const AppThemeData& theme,
                                    const State& state)
{
    const AppColorScheme& scheme = theme.scheme;
    const QColor surface = scheme.surface;
    // Mixed into one colour up front because it serves twice, as the panels' fill and as the
    // background the code text is matched against.
    const QColor panel =
        AppColorMath::compositeOver(AppColorMath::withOpacity(scheme.primary, 0.06), scheme.surfaceContainerLow);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(entry).adjusted(0.5, 0.5, -0.5, -0.5);
    AppSurfacePainter::paintSurface(painter, card, SyncConflictCardLayout::kRadius, surface,
                                    state.hasFocus ? scheme.primary : scheme.outlineVariant, state.hasFocus ? 2 : 0);
    // The layout's coordinates start at the card's corner, so everything after this is drawn
    // relative to it; the surface above was placed with the entry's own coordinates.
    painter.translate(entry.topLeft());

    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColorMath::withOpacity(scheme.error, theme.isDark() ? 0.22 : 0.12));
    painter.drawRoundedRect(layout.badgeRect(), 10, 10);
    paintSyncProblemSign(painter, layout.badgeRect().adjusted(9, 9, -9, -9),
                         AppContrast::readable(scheme.error, surface, 3.0), 1.8);

    painter.setPen(Qt::NoPen);
    painter.setBrush(panel);
    // Drawn before the texts, which would otherwise be covered by the fill.
    for (const QRectF& rect : layout.panels()) {
        painter.drawRoundedRect(rect, 10, 10);
    }

    for (const SyncConflictCardLayout::Text& piece : layout.texts()) {
        painter.setPen(toneColor(piece.tone, theme, surface, panel));
        QList<QTextLayout::FormatRange> selections;
        if (state.selection) {
            const int length = int(piece.layout->text().size());
            // The selection is given in offsets of the joined text, with an exclusive end, and is
            // cut to this piece. A selection from 5 to 18 on a piece starting at 12 with 20
            // characters gives 0 to 6; on a piece starting at 40 the end is negative and nothing
            // is marked. The pair must be in ascending order, or no piece shows it.
            const int start = std::max(state.selection->first - piece.start, 0);
            const int end = std::min(state.selection->second - piece.start, length);
            if (start < end) {
                QTextLayout::FormatRange range;
                range.start = start;
                range.length = end - start;
                range.format.setBackground(scheme.primaryContainer);
                // Selected characters change their ink as well, since the tone's colour was
                // matched against another background.
                range.format.setForeground(
                    AppContrast::readable(scheme.onSurface, scheme.primaryContainer, AppContrast::textMinimum));
                selections.push_back(range);
            }
        }
        // The selection is passed along with the drawing, so the stored layout stays unchanged
        // when it moves.
        piece.layout->draw(&painter, piece.origin, selections);
    }

    for (const Button button : {Button::open, Button::acknowledge}) {
        if (const std::optional<QRectF> rect = layout.buttonRect(button)) {
            paintButton(painter, layout, button, *rect, content, theme, surface, state);
        }
    }
    painter.restore();
}

} // namespace quillory
