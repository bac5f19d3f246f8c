/*
 * Draws a border whose opacity follows a fade between two states. setDropTarget starts the fade
 * from the present opacity_, each step repaints, and the finished handler hides the widget once it
 * has faded out. An event filter on the parent keeps the geometry equal to the parent's rect.
 */
#include "presentation/workspace/composer/composer_drop_surface.h"

#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/shared/accessibility/accessible_traits.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace quillory {

ComposerDropSurface::ComposerDropSurface(QWidget& panel)
    : QWidget(&panel)
    , fade_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("composerDropSurface"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // Only a look: the composer's own controls are what a screen reader reads.
    AccessibleTraits::markAsDecoration(*this);
    fade_->setDuration(kFadeMs);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toReal();
        update();
    });
    // Hiding waits for the end of the fade; hiding in setDropTarget would cut the fade-out off.
    connect(fade_, &QVariantAnimation::finished, this, [this] { setVisible(isDropTarget_); });
    panel.installEventFilter(this);
    setGeometry(panel.rect());
    hide();
}

void ComposerDropSurface::setDropTarget(bool isDropTarget)
{
    if (isDropTarget == isDropTarget_) {
        return;
    }
    isDropTarget_ = isDropTarget;
    fade_->stop();
    // A reversal goes on from where the fade stands, say from 0.4 back to 0, but still takes the
    // full kFadeMs.
    fade_->setStartValue(opacity_);
    fade_->setEndValue(isDropTarget ? 1.0 : 0.0);
    if (isDropTarget) {
        setGeometry(parentWidget()->rect());
        show();
        // Sibling widgets added since construction would otherwise lie on top of the outline.
        raise();
    }
    fade_->start();
}

bool ComposerDropSurface::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void ComposerDropSurface::paintEvent(QPaintEvent*)
{
    if (opacity_ <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = AppAppearance::themeOf(this).scheme.primary;
    // Scales the theme colour's own alpha: 0.8 at half fade gives 0.4.
    border.setAlphaF(border.alphaF() * opacity_);
    // The painter keeps a half pixel off the edge; a quarter more keeps the whole stroke inside.
    const qreal inset = kBorderWidth / 2 - 0.5;
    AppSurfacePainter::paintSurface(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius,
                                    Qt::transparent, border, kBorderWidth);
}

} // namespace quillory
