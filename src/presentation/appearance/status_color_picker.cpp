/*
 * Lets the user pick a colour by hue, saturation and brightness on two painted parts that share
 * one base class. A part turns a pointer position or an arrow key into a whole colour and hands it
 * to StatusColorPicker::pick(), which stores it, refreshes both parts and emits colorChanged; the
 * part itself keeps no colour and reads it back from the picker. The base class decides when
 * changeEnded follows. setColor() is the way in from outside and emits nothing, so an owner can
 * answer colorChanged with it without starting a loop.
 */
#include "presentation/appearance/status_color_picker.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/shared/accessibility/accessible_traits.h"
#include "presentation/shared/accessibility/accessible_value.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace quillory {
namespace {

constexpr int kDefaultWidth = 360;

// A handle: a soft dark halo, a white ring and a thin dark ring, kept inside the painted area.
void paintMarker(QPainter& painter, QPointF centre, qreal radius, const QRectF& area)
{
    centre.setX(std::clamp(centre.x(), area.left(), area.right()));
    centre.setY(std::clamp(centre.y(), area.top(), area.bottom()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0x260E1628u));
    painter.drawEllipse(centre, radius + 2, radius + 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(QColor::fromRgba(0x6612161Cu), 1));
    painter.drawEllipse(centre, radius, radius);
}

// Both parts share the pointer rule: a press picks and ends at once, a drag picks on every move
// and ends when released or cancelled. From the keyboard an arrow moves the handle one step (ten
// with Shift) and ends at once, as a press does.
class PickerPart : public QWidget {
public:
    explicit PickerPart(StatusColorPicker* picker)
        : QWidget(picker)
        , picker_(picker)
    {
        setCursor(Qt::CrossCursor);
        setFocusPolicy(Qt::StrongFocus);
        AccessibleTraits::setRole(*this, QAccessible::Slider);
    }

    // What a screen reader reads as the part's value.
    virtual QString valueText() const = 0;

protected:
    virtual QColor colorAt(QPointF position) const = 0;
    // The colour `across` steps right and `up` steps up from the current one, or none when the
    // part does not move that way.
    virtual std::optional<QColor> stepped(int across, int up) const = 0;

    StatusColorPicker* picker() const { return picker_; }

    void paintFocusRing(QPainter& painter, qreal radius) const
    {
        if (!hasFocus()) {
            return;
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(AppAppearance::themeOf(this).scheme.primary, 2));
        painter.drawPath(AppSurfacePainter::roundedPath(QRectF(rect()).adjusted(1, 1, -1, -1), radius));
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const int steps = event->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
        std::optional<QColor> moved;
        switch (event->key()) {
        case Qt::Key_Left:
            moved = stepped(-steps, 0);
            break;
        case Qt::Key_Right:
            moved = stepped(steps, 0);
            break;
        case Qt::Key_Up:
            moved = stepped(0, steps);
            break;
        case Qt::Key_Down:
            moved = stepped(0, -steps);
            break;
        default:
            break;
        }
        // Keys the part does not use, such as Escape or, on the hue slider, up and down, go to the
        // base class, which ignores them so that a parent widget can act on them.
        if (!moved) {
            QWidget::keyPressEvent(event);
            return;
        }
        picker_->pick(*moved);
        // A held key repeats many times a second: like a drag, it stores its colour once, when let go.
        if (event->isAutoRepeat()) {
            // The first press of a held key is no repeat and has already ended once; the repeats
            // after it only set this flag, and one more changeEnded follows on release or loss of
            // focus.
            heldKeyUnstored_ = true;
        } else {
            emit picker_->changeEnded();
        }
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        // Some platforms send a release between the repeats of a held key; those carry the repeat
        // flag and do not count as letting go.
        if (!event->isAutoRepeat()) {
            storeHeldKeysColor();
        }
        QWidget::keyReleaseEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        update();
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        // The release of a key still held now goes to another widget, so a pending colour is ended
        // here.
        storeHeldKeysColor();
        update();
        QWidget::focusOutEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        // The press ends its own change below, so a release without a move in between must not end
        // it a second time.
        dragging_ = false;
        choose(event->position());
        emit picker_->changeEnded();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton)) {
            return;
        }
        dragging_ = true;
        choose(event->position());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && dragging_) {
            dragging_ = false;
            emit picker_->changeEnded();
        }
    }
    bool event(QEvent* event) override
    {
        // A drag that loses the pointer (a popup, the window losing focus) still stores its colour.
        if (event->type() == QEvent::UngrabMouse && dragging_) {
            // Cleared before the signal, so a release that still arrives does not end the drag
            // twice.
            dragging_ = false;
            emit picker_->changeEnded();
        }
        return QWidget::event(event);
    }

private:
    void choose(QPointF position) { picker_->pick(colorAt(position)); }
    void storeHeldKeysColor()
    {
        // Release and loss of focus can both come here; the flag lets the first one emit and the
        // second do nothing.
        if (heldKeyUnstored_) {
            heldKeyUnstored_ = false;
            emit picker_->changeEnded();
        }
    }

    StatusColorPicker* picker_;
    bool dragging_ = false;
    bool heldKeyUnstored_ = false;
};

} // namespace

class StatusColorSpectrum final : public PickerPart {
public:
    explicit StatusColorSpectrum(StatusColorPicker* picker)
        : PickerPart(picker)
    {
        setObjectName(QStringLiteral("status-color-spectrum"));
        setAccessibleName(QStringLiteral("Saturation and brightness"));
    }

    QString valueText() const override
    {
        const QColor current = picker()->color();
        return QStringLiteral("Saturation %1 %, brightness %2 %")
            .arg(qRound(current.hsvSaturationF() * 100))
            .arg(qRound(current.valueF() * 100));
    }

protected:
    // The inverse of the handle position in paintEvent(): on a 360 px square, (90, 90) gives
    // saturation 0.25 and brightness 0.75.
    QColor colorAt(QPointF position) const override
    {
        const QColor current = picker()->color();
        // A drag can run past the edges, so the position is clamped; at x = -20 the saturation is
        // 0. The max() keeps an empty widget from dividing by zero.
        const qreal s = std::clamp(position.x() / std::max(width(), 1), 0.0, 1.0);
        const qreal v = std::clamp(1 - position.y() / std::max(height(), 1), 0.0, 1.0);
        // A grey has no hue and reports -1; taken as 0, it turns red when moved to the right
        // instead of staying grey.
        return QColor::fromHsvF(std::max(0.0F, current.hsvHueF()), static_cast<float>(s), static_cast<float>(v),
                                current.alphaF());
    }
    // A step is one percent of saturation across or of brightness up.
    std::optional<QColor> stepped(int across, int up) const override
    {
        const QColor current = picker()->color();
        // Rounded to whole percents before the step, so 49.6 % plus one gives 51 %. At an edge the
        // value is clamped and still returned, so the key counts as used.
        const int s = std::clamp(qRound(current.hsvSaturationF() * 100) + across, 0, 100);
        const int v = std::clamp(qRound(current.valueF() * 100) + up, 0, 100);
        return QColor::fromHsvF(std::max(0.0F, current.hsvHueF()), static_cast<float>(s) / 100,
                                static_cast<float>(v) / 100, current.alphaF());
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        constexpr qreal radius = 24;
        AppSurfacePainter::paintShadow(painter, area.adjusted(6, 6, -6, -6), radius,
                                       {QColor::fromRgba(0x160E1628u), {0, 10}, 20, 0});
        const QColor current = picker()->color();
        const QColor pureHue = QColor::fromHsvF(std::max(0.0F, current.hsvHueF()), 1, 1);
        const QPainterPath clip = AppSurfacePainter::roundedPath(area, radius);
        // Across runs from white to the pure hue, down from clear to black. Black at an opacity of
        // 1 - brightness over the first gradient gives the colour of that saturation and
        // brightness at each point.
        QLinearGradient across(area.topLeft(), area.topRight());
        across.setColorAt(0, Qt::white);
        across.setColorAt(1, pureHue);
        painter.fillPath(clip, across);
        QLinearGradient down(area.topLeft(), area.bottomLeft());
        down.setColorAt(0, Qt::transparent);
        down.setColorAt(1, Qt::black);
        painter.fillPath(clip, down);
        const QPointF handle(current.hsvSaturationF() * width(), (1 - current.valueF()) * height());
        paintMarker(painter, handle, 12, area);
        paintFocusRing(painter, radius);
    }
};

// A screen reader reads and sets the hue in degrees, as it does a slider's value.
class StatusHueSlider final : public PickerPart, public AccessibleValue {
public:
    explicit StatusHueSlider(StatusColorPicker* picker)
        : PickerPart(picker)
    {
        setObjectName(QStringLiteral("status-color-hue-slider"));
        setAccessibleName(QStringLiteral("Hue"));
        setFixedHeight(StatusColorPicker::hueSliderHeight);
    }

    QString valueText() const override { return QStringLiteral("%1 degrees").arg(accessibleValue()); }

    // hsvHue() is -1 for a grey, which has no place on the 0 to 359 scale, so a grey reads as 0.
    int accessibleValue() const override { return std::max(0, picker()->color().hsvHue()); }
    int accessibleMinimum() const override { return 0; }
    int accessibleMaximum() const override { return 359; }
    void setAccessibleValue(int hue) override
    {
        // Expects a hue from 0 to 359, since withHue() does not wrap it. The change ends at once,
        // as there is no release to wait for.
        picker()->pick(withHue(hue));
        emit picker()->changeEnded();
    }

protected:
    QColor colorAt(QPointF position) const override
    {
        const qreal t = std::clamp(position.x() / std::max(width(), 1), 0.0, 1.0);
        // The right end is a full turn: hue 0 (red) again, never 360.
        return withHue(std::fmod(t * 360, 360.0));
    }
    // A step is one degree; the hue goes round, so left of red is the violet end.
    std::optional<QColor> stepped(int across, int) const override
    {
        if (across == 0) {
            return std::nullopt;
        }
        // The remainder keeps the sign in C++, hence the second one: from 0, ten steps left give
        // -10, then 350; from 355, ten right give 365, then 5.
        return withHue(((accessibleValue() + across) % 360 + 360) % 360);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        QLinearGradient hues(area.topLeft(), area.topRight());
        const std::array<quint32, 9> stops{0xFFFF3B30, 0xFFFF9500, 0xFFFFCC00, 0xFF34C759, 0xFF00C7BE,
                                           0xFF007AFF, 0xFF5856D6, 0xFFFF2D55, 0xFFFF3B30};
        // The nine stops lie an eighth of the width apart; the first and last are equal because
        // both ends mean hue 0.
        for (std::size_t index = 0; index < stops.size(); ++index) {
            hues.setColorAt(static_cast<qreal>(index) / (stops.size() - 1), QColor::fromRgba(stops[index]));
        }
        painter.fillPath(AppSurfacePainter::roundedPath(area, height() / 2.0), hues);
        const qreal hue = std::max(0.0F, picker()->color().hsvHueF()) * 360;
        paintMarker(painter, QPointF(hue / 360 * width(), height() / 2.0), 10, area);
        paintFocusRing(painter, height() / 2.0);
    }

private:
    // The current colour at `degrees` of hue, its saturation, brightness and alpha kept.
    QColor withHue(qreal degrees) const
    {
        const QColor current = picker()->color();
        return QColor::fromHsvF(static_cast<float>(degrees / 360), current.hsvSaturationF(), current.valueF(),
                                current.alphaF());
    }
};

// The colour is set before the parts exist and is already in HSV, the form in which setColor() and
// pick() keep it.
StatusColorPicker::StatusColorPicker(QWidget* parent)
    : QWidget(parent)
    , color_(QColor::fromHsv(0, 0, 0))
    , spectrum_(new StatusColorSpectrum(this))
    , hueSlider_(new StatusHueSlider(this))
{
    setObjectName(QStringLiteral("status-color-picker"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    layout->addWidget(spectrum_);
    layout->addWidget(hueSlider_);
    setPickerWidth(kDefaultWidth);
    showColor();
}

void StatusColorPicker::setColor(const QColor& color)
{
    // QColor counts two colours in different forms as unequal, so the comparison needs the same
    // form on both sides.
    const QColor hsv = color.toHsv();
    if (hsv == color_) {
        return;
    }
    color_ = hsv;
    showColor();
}

void StatusColorPicker::setPickerWidth(int width)
{
    // At 360 the picker is 360 + 14 + 24 = 398 high, which leaves the layout just the square, the
    // gap and the slider.
    setFixedSize(width, heightForWidth(width));
    spectrum_->setFixedSize(width, width);
}

void StatusColorPicker::showColor()
{
    // The header knows the parts only as QWidget, as their classes are local to this file; both
    // derive from PickerPart, which makes the cast valid.
    for (QWidget* part : {spectrum_, hueSlider_}) {
        part->setAccessibleDescription(static_cast<PickerPart*>(part)->valueText());
        part->update();
    }
}

QSize StatusColorPicker::sizeHint() const
{
    return {width(), heightForWidth(width())};
}

void StatusColorPicker::pick(const QColor& color)
{
    // Stored before the signal, so a slot that calls color() or setColor() meets the new colour.
    // The signal goes out even when the colour is the same as before.
    color_ = color.toHsv();
    showColor();
    emit colorChanged(color_);
}

} // namespace quillory
