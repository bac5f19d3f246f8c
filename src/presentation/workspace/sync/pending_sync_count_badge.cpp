/*
 * Shows a live count as a pill. Text, size and colours are worked out from the count object at
 * each call instead of being stored, and its changed signal makes follow() renew the accessible
 * name, the layout and the picture. The count is held by reference, so it must outlive the badge.
 */
#include "presentation/workspace/sync/pending_sync_count_badge.h"

#include "application/services/theme/app_contrast.h"
#include "application/services/theme/app_theme_data.h"
#include "application/workspace/sync/pending_sync_count.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/dialogs/app_dialog.h"

#include <QPainter>

namespace quillory {
namespace {

// Measuring and painting both take their font from here; if they differed, the number might not
// fit the pill.
QFont badgeFont(QFont font)
{
    font.setPixelSize(12);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

PendingSyncCountBadge::PendingSyncCountBadge(const PendingSyncCount& count, QWidget* parent)
    : QWidget(parent)
    , count_(count)
{
    setObjectName(QStringLiteral("drawerSyncNowPendingCountBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&count_, &PendingSyncCount::changed, this, &PendingSyncCountBadge::follow);
    // The signal reports later changes only, so the first accessible name is set by this direct
    // call.
    follow();
}

QString PendingSyncCountBadge::text() const
{
    return QString::number(count_.count());
}

bool PendingSyncCountBadge::isHighlighted() const
{
    return count_.count() > 0;
}

void PendingSyncCountBadge::follow()
{
    const qint64 count = count_.count();
    setAccessibleName(count == 1 ? QStringLiteral("1 change waiting to sync")
                                 : QString::number(count) + QStringLiteral(" changes waiting to sync"));
    // The size policy is fixed to the size hint, so when 9 becomes 10 the layout has to ask for
    // the hint again; a repaint alone would keep the old width.
    updateGeometry();
    update();
}

QSize PendingSyncCountBadge::sizeHint() const
{
    const QFontMetrics metrics(badgeFont(font()));
    // The text is centred, so this leaves 10 px on each side and 4 px above and below.
    return {metrics.horizontalAdvance(text()) + 20, metrics.height() + 8};
}

void PendingSyncCountBadge::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    const bool highlighted = isHighlighted();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const AppColorScheme& scheme = theme.scheme;
    // The primary fill is deepened where its number would not read at 4.5:1, and the muted
    // number brought to that contrast on its surface.
    const QColor fill = highlighted ? AppDialog::filledButtonFill(scheme, false) : scheme.surfaceContainerHighest();
    painter.setBrush(fill);
    // The half-pixel inset keeps the smoothed edge inside the widget, and a radius of half the
    // height makes the ends round.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setFont(badgeFont(font()));
    painter.setPen(highlighted ? scheme.onPrimary
                               : AppContrast::readable(scheme.onSurfaceVariant, fill, AppContrast::textMinimum));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quillory
