/*
 * Paints a round refresh button whose look follows the sync activity controller. Each change
 * signal leads to follow(), which updates the flag and the labels and starts or stops two
 * animations. The animations write the angle and the halo opacity and ask for a repaint;
 * paintEvent() just reads these values. The constructor calls follow() once itself, because a run
 * may already be under way when the button is made.
 */
#include "presentation/workspace/sync/sync_now_icon_button.h"

#include "application/services/sync/sync_activity_controller.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <cmath>

namespace quillory {
namespace {

QColor iconColorWithAlpha(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// Two arrows chasing each other round a circle, drawn at the size of the box.
void paintRefreshArrows(QPainter& painter, const QRectF& box, const QColor& color)
{
    const double stroke = box.width() * 0.11;
    // The inset leaves room for the arrowheads, which stick out past the ring. For an 18 px box
    // the stroke is 1.98 and the ring 11.66 wide; a head reaches about 5.83 + 2.61 = 8.44 from the
    // centre, within the 9 available.
    const QRectF ring = box.adjusted(stroke * 1.6, stroke * 1.6, -stroke * 1.6, -stroke * 1.6);
    painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QPointF centre = ring.center();
    const double radius = ring.width() / 2;
    const double head = stroke * 2.2;
    // The arcs run from 20 to 160 and from 200 to 340 degrees, which leaves a gap of 40 degrees
    // for each head. drawArc() takes sixteenths of a degree.
    for (const int start : {20, 200}) {
        painter.drawArc(ring, start * 16, 140 * 16);
        // The head at the end of the arc, pointing along it (arcs run anticlockwise).
        const double end = (start + 140) * M_PI / 180.0;
        // The sine is subtracted because y grows downwards on screen while the angles run
        // anticlockwise. At 160 degrees the tip lies left of the centre and a little above it, and
        // `along` is about (-0.34, 0.94), down and to the left.
        const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
        const QPointF along(-std::sin(end), -std::cos(end));
        const QPointF across(std::cos(end), -std::sin(end));
        QPainterPath arrow;
        arrow.moveTo(tip + along * head * 0.9);
        arrow.lineTo(tip + across * head * 0.6);
        arrow.lineTo(tip - across * head * 0.6);
        arrow.closeSubpath();
        // The second arc needs the round pen again; without the restore it would be drawn with no
        // pen and vanish.
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(arrow);
        painter.restore();
    }
}

} // namespace

SyncNowIconButton::SyncNowIconButton(SyncActivityController& activity, QWidget* parent)
    : QAbstractButton(parent)
    , activity_(activity)
    , turn_(new QVariantAnimation(this))
    , halo_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("workspaceSidebarSyncNowButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    turn_->setStartValue(0.0);
    turn_->setEndValue(360.0);
    turn_->setDuration(turnMs);
    turn_->setLoopCount(-1);
    connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        rotation_ = value.toDouble();
        update();
    });
    halo_->setDuration(haloFadeMs);
    halo_->setEasingCurve(QEasingCurve::OutCubic);
    connect(halo_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        haloOpacity_ = value.toDouble();
        update();
    });
    connect(&activity_, &SyncActivityController::changed, this, [this] { follow(activity_.isSyncing()); });
    follow(activity_.isSyncing());
    // The halo starts as it should be, without fading in.
    halo_->stop();
    // Set after the stop, since follow() may have begun a fade from 0 that would otherwise leave
    // the halo dark during a run.
    haloOpacity_ = syncing_ ? 1 : 0;
}

bool SyncNowIconButton::isTurning() const
{
    return turn_->state() == QAbstractAnimation::Running;
}

void SyncNowIconButton::follow(bool syncing)
{
    // Compared before the flag is overwritten, so a signal that brings no new state does not
    // restart the fade.
    const bool changed = syncing != syncing_;
    syncing_ = syncing;
    const QString label = syncing ? QStringLiteral("Sync in progress") : QStringLiteral("Sync now");
    setToolTip(label);
    setAccessibleName(label);
    if (syncing) {
        // A turn already going is left alone; starting it again would make the arrows jump back to
        // 0.
        if (!isTurning()) {
            turn_->start();
        }
    } else {
        turn_->stop();
        // Stopping leaves the last angle in place, so it is reset by hand.
        rotation_ = 0;
    }
    if (changed) {
        halo_->stop();
        // The fade starts from the opacity reached so far. If a run ends while the halo is at 0.6,
        // it goes from 0.6 to 0 without a jump.
        halo_->setStartValue(haloOpacity_);
        halo_->setEndValue(syncing ? 1.0 : 0.0);
        halo_->start();
    }
    update();
}

QSize SyncNowIconButton::sizeHint() const
{
    return {32, 32};
}

void SyncNowIconButton::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    const QColor primary = theme.scheme.primary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    if (underMouse() || hasFocus()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(iconColorWithAlpha(theme.scheme.onSurface, hasFocus() ? 0.12 : 0.08));
        painter.drawEllipse(centre, 15, 15);
    }
    if (haloOpacity_ > 0) {
        painter.setOpacity(haloOpacity_);
        // The glow: the primary colour at 28 % fading out over 10 px around the 26 px halo.
        QRadialGradient glow(centre, 13 + 1 + 10);
        // The first stop lies at the halo's edge, 13 of 24 px from the centre. Further in, the
        // gradient keeps that stop's colour.
        glow.setColorAt(13.0 / 24.0, iconColorWithAlpha(primary, 0.28));
        glow.setColorAt(1.0, iconColorWithAlpha(primary, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, 24, 24);
        painter.setBrush(iconColorWithAlpha(primary, 0.10));
        painter.drawEllipse(centre, 13, 13);
        // Back to full opacity, or the arrows would fade with the halo.
        painter.setOpacity(1);
    }
    // The origin moves to the centre before the rotation, so the arrows, in a box centred on the
    // origin, turn in place.
    painter.translate(centre);
    painter.rotate(rotation_);
    const QColor ink = syncing_ ? primary : theme.scheme.onSurface;
    paintRefreshArrows(painter, QRectF(-9, -9, 18, 18), ink);
}

} // namespace quillory
