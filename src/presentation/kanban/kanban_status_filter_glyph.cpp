/*
 * Chooses between two glyphs by the filter: a narrowed one is passed on to the sidebar's glyph, a
 * full one is drawn here as three dots. Colours come from the given widget's theme at the time of
 * painting.
 */
#include "presentation/kanban/kanban_status_filter_glyph.h"

#include "application/services/theme/app_theme_data.h"
#include "core/dialog_status.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/workspace/controls/conversation_status_filter_glyph.h"

#include <QPainter>

namespace quillory {

void KanbanStatusFilterGlyph::paint(QPainter& painter, const QRectF& box, qreal size,
                                    const ConversationStatusFilter& filter, const QWidget* widget)
{
    if (!filter.areAllSelected()) {
        ConversationStatusFilterGlyph::paint(painter, box, size, filter, widget);
        return;
    }
    const StatusColorResolver colors = AppAppearance::statusColorsOf(widget);
    const QColor surface = AppAppearance::themeOf(widget).scheme.surface;
    // Three dots across about 1.6 times the size, each drawn over the one before with a thin rim
    // of the surface so the overlaps stay apart.
    const qreal side = 0.62 * size;
    // At size 11 the side dots are 6.82 wide, the middle one 8.8 and the centres 5.5 apart, so the
    // row spans 2 * 5.5 + 6.82 = 17.82.
    const qreal middle = 0.8 * size;
    const qreal step = 0.5 * size;
    const QPointF centre = box.center();
    struct Dot {
        const QString& status;
        qreal x;
        qreal diameter;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The order of this list is the stacking order: OPEN covers part of DRAFT, and DONE covers
    // part of OPEN.
    for (const Dot& dot : {Dot{DialogStatus::draft, -step, side}, Dot{DialogStatus::open, 0, middle},
                           Dot{DialogStatus::done, step, side}}) {
        // The rim is a tenth of the size, 1.1 at size 11, but stays at 0.9 for sizes below 9 so
        // that it remains visible.
        painter.setPen(QPen(surface, std::max(0.1 * size, 0.9)));
        painter.setBrush(colors.resolve(dot.status).accent);
        painter.drawEllipse(QPointF(centre.x() + dot.x, centre.y()), dot.diameter / 2, dot.diameter / 2);
    }
    painter.restore();
}

} // namespace quillory
