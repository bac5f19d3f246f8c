/*
 * Draws one rounded frame around two parts set side by side and tints the whole frame while the
 * pointer is over it. Enter and leave events go through setHovered(), which starts an animation;
 * each tick stores its value in hoverShare_, and borderColor() and backgroundColor() mix their
 * colours from that share at paint time. The divider asks the surface for the same border colour,
 * so the frame and its divider change together.
 */
#include "presentation/shared/app_split_button_surface.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace quillory {
namespace {

// Moves each channel, alpha included, in a straight line: share 0 gives `from`, 1 gives `to`, and
// 0.5 between alphas 1 and 0.12 gives 0.56.
QColor mix(const QColor& from, const QColor& to, qreal share)
{
    const auto channel = [share](float a, float b) { return a + (b - a) * static_cast<float>(share); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

// The selection tint of the theme: its accent, faint.
QColor subtleSelectionSurface(const QPalette& palette)
{
    QColor tint = palette.color(QPalette::Highlight);
    tint.setAlphaF(0.12F);
    return tint;
}

// Keeps no colour of its own but asks the surface at every paint, so an update() is enough to make
// it follow the hover.
class SplitDivider final : public QWidget {
public:
    explicit SplitDivider(AppSplitButtonSurface* surface)
        : QWidget(surface)
        , surface_(surface)
    {
        setFixedSize(1, AppSplitButtonSurface::dividerHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), surface_->borderColor()); }

private:
    AppSplitButtonSurface* surface_;
};

} // namespace

AppSplitButtonSurface::AppSplitButtonSurface(QWidget* mainPart, QWidget* menuPart, bool expandMain, bool fillWidth,
                                             QWidget* parent)
    : QWidget(parent)
    , divider_(new SplitDivider(this))
    , hoverAnimation_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("appSplitButtonSurface"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Adding the parts to the row makes them children of this widget, which then deletes them with
    // itself.
    row->addWidget(mainPart, expandMain ? 1 : 0);
    row->addWidget(divider_, 0, Qt::AlignVCenter);
    row->addWidget(menuPart);
    // The spare width goes to an empty stretch at the end, so the parts keep their own widths at
    // the start of the row.
    if (!expandMain && fillWidth) {
        row->addStretch(1);
    }
    setSizePolicy(fillWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);

    hoverAnimation_->setDuration(hoverAnimationMs);
    hoverAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(hoverAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        hoverShare_ = value.toReal();
        update();
        divider_->update();
    });
}

QColor AppSplitButtonSurface::borderColor() const
{
    return mix(palette().color(QPalette::Mid), palette().color(QPalette::Highlight), 0.55 * hoverShare_);
}

QColor AppSplitButtonSurface::backgroundColor() const
{
    // At full hover the mix stops at 0.80 of the way to the tint: over an opaque Base the alpha
    // falls from 1 to about 0.30, so what lies behind the frame shows through.
    return mix(palette().color(QPalette::Base), subtleSelectionSurface(palette()), 0.80 * hoverShare_);
}

void AppSplitButtonSurface::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void AppSplitButtonSurface::leaveEvent(QEvent* event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void AppSplitButtonSurface::setHovered(bool hovered)
{
    if (hovered == hovered_) {
        return;
    }
    hovered_ = hovered;
    // The new run starts from the share reached so far, so the colour does not jump when the
    // pointer turns back: leaving at 0.4 runs from 0.4 to 0.
    hoverAnimation_->stop();
    hoverAnimation_->setStartValue(hoverShare_);
    hoverAnimation_->setEndValue(hovered ? 1.0 : 0.0);
    hoverAnimation_->start();
}

void AppSplitButtonSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // Half a pixel inwards, the 1 wide pen covers whole pixels: in a width of 100 the outline runs
    // from 0.5 to 99.5 and fills the first and last column.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(frame, backgroundColor());
    painter.setPen(QPen(borderColor(), 1));
    painter.drawPath(frame);
}

} // namespace quillory
