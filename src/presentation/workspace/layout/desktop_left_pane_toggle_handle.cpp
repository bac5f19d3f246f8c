/*
 * Draws a rounded button whose chevron makes a half turn when the left pane collapses or expands.
 * setCollapsed() changes state and texts at once and starts the animation; its steps store turn_,
 * 0 for expanded and 1 for collapsed, and ask for a repaint that rotates the chevron accordingly.
 */
#include "presentation/workspace/layout/desktop_left_pane_toggle_handle.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace quillory {

DesktopLeftPaneToggleHandle::DesktopLeftPaneToggleHandle(QWidget* parent)
    : QAbstractButton(parent)
    , turnAnimation_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("workspaceDesktopLeftPaneToggleHandle"));
    setFixedSize(kSize);
    setCursor(Qt::PointingHandCursor);
    // A click on the handle leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    turnAnimation_->setDuration(200);
    turnAnimation_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(turnAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        turn_ = value.toReal();
        update();
    });
    updateTexts();
}

void DesktopLeftPaneToggleHandle::setCollapsed(bool collapsed)
{
    // Setting the same state again must not restart a turn that is still running.
    if (collapsed_ == collapsed) {
        return;
    }
    collapsed_ = collapsed;
    updateTexts();
    turnAnimation_->stop();
    // Starts from where the chevron stands, so a reversal does not jump: expanding at 0.4 runs
    // from 0.4 back to 0, still over the full 200 ms.
    turnAnimation_->setStartValue(turn_);
    turnAnimation_->setEndValue(collapsed ? 1.0 : 0.0);
    turnAnimation_->start();
}

void DesktopLeftPaneToggleHandle::updateTexts()
{
    const QString text = collapsed_ ? QStringLiteral("Show left pane") : QStringLiteral("Hide left pane");
    setToolTip(text);
    setAccessibleName(text);
}

void DesktopLeftPaneToggleHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the outline and for the shadow, which is moved 1.2 px down.
    const QRectF body = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal radius = body.width() / 2;

    // A soft shadow below, the surface above it, then a thin outline.
    QColor shadow = palette().color(QPalette::Shadow);
    shadow.setAlphaF(0.16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawRoundedRect(body.translated(0, 1.2), radius, radius);

    QColor surface = palette().color(QPalette::Base);
    surface.setAlphaF(0.94);
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.26);
    painter.setBrush(isDown() ? surface.darker(108) : surface);
    painter.setPen(QPen(outline, 0.8));
    painter.drawRoundedRect(body, radius, radius);

    // A 16 px chevron: left while expanded, right while collapsed.
    const QPointF centre = body.center();
    painter.translate(centre);
    // The origin is now the centre, so the chevron turns on the spot: 0 points left, 0.5 gives 90
    // degrees and points up, 1 points right.
    painter.rotate(180.0 * turn_);
    QPainterPath chevron;
    chevron.moveTo(2.5, -5);
    chevron.lineTo(-2.5, 0);
    chevron.lineTo(2.5, 5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}

} // namespace quillory
