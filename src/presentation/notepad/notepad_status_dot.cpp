/*
 * Paints a status dot as two filled circles around one centre, in the colours the status resolves
 * to for the context widget.
 */
#include "presentation/notepad/notepad_status_dot.h"

#include "application/services/status_colors/status_color_resolver.h"
#include "presentation/appearance/app_appearance.h"

#include <QPainter>

namespace quillory {
namespace {

constexpr double kGlowDiameter = 11;

} // namespace

void NotepadStatusDot::paint(QPainter& painter, const QWidget* context, const QString& status, const QPointF& centre)
{
    const StatusColorVisual colors = AppAppearance::statusColorsOf(context).resolve(status);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The glow goes first so that the dot covers its middle, leaving a ring 2 wide: (11 - 7) / 2.
    painter.setBrush(colors.shadow);
    painter.drawEllipse(centre, kGlowDiameter / 2, kGlowDiameter / 2);
    painter.setBrush(colors.accent);
    painter.drawEllipse(centre, kDiameter / 2, kDiameter / 2);
    painter.restore();
}

} // namespace quillory
