/*
 * Paints the drag card into a transparent pixmap and works out where the pointer holds it. All
 * drawing uses logical pixels, while the pixmap is allocated larger by the screen's ratio. Both
 * functions count on the same margin around the card.
 */
#include "presentation/notepad/notepad_task_drag_card.h"

#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/notepad/notepad_task_status_dot.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace quillory {

QPixmap NotepadTaskDragCard::render(const ConversationListOrderRecord& record, const QWidget& source)
{
    const AppThemeData& theme = AppAppearance::themeOf(&source);
    QFont font = source.font();
    font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    // Padding, the dot and its gap on the left, padding on the right.
    constexpr int chrome = 12 + 8 + 8 + 12;
    // The chrome is 40 px, so a title of 100 px gives a card of 140, one of 50 is raised to 120,
    // and one of 300 is held at 230 and elided to 190.
    const int width = std::clamp(chrome + metrics.horizontalAdvance(record.derivedTitle), kMinWidth, kMaxWidth);
    const qreal ratio = source.devicePixelRatioF();
    QPixmap pixmap(QSize(width + 2 * kMargin, kHeight + 2 * kMargin) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(kMargin, kMargin, width, kHeight);
    AppSurfacePainter::paintShadow(painter, card, 8, theme.panelShadow());
    painter.setPen(QPen(theme.scheme.outlineVariant, 1));
    painter.setBrush(theme.scheme.surface);
    // The half-pixel inset puts the 1 px outline on pixel centres, so it stays sharp.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    NotepadTaskStatusDot::paint(painter, QRectF(card.left() + 12, card.center().y() - 4, 8, 8), record.status,
                                record.openDialogCount);
    painter.setFont(font);
    painter.setPen(theme.scheme.onSurface);
    const QRectF title = card.adjusted(chrome - 12, 0, -12, 0);
    painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     metrics.elidedText(record.derivedTitle, Qt::ElideRight, int(title.width())));
    return pixmap;
}

QPoint NotepadTaskDragCard::hotSpot(const QPixmap& card, QPoint grab)
{
    // The grab is in logical pixels, so the pixmap's size must be too. For a 230 px card the
    // pixmap is 242 wide and x stays within 6 to 235.
    const QSize size = card.deviceIndependentSize().toSize();
    return {std::clamp(grab.x() + kMargin, kMargin, size.width() - kMargin - 1),
            std::clamp(grab.y() + kMargin, kMargin, size.height() - kMargin - 1)};
}

} // namespace quillory
