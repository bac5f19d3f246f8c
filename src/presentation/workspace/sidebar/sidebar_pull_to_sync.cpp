/*
 * Watches mouse and touch events on a scroll area's viewport and turns a downward drag from the
 * top into one syncRequested signal. begin arms the pull and notes where it started, follow fires
 * once the threshold is reached, and end disarms it and hides the indicator. The filter hands
 * events on to the base class, so the list still gets the same drag. An action offers the signal
 * without a gesture, and syncAction adds or removes it as the callback answers.
 */
#include "presentation/workspace/sidebar/sidebar_pull_to_sync.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTouchEvent>
#include <QVariantAnimation>

namespace quillory {
namespace {

// A quarter-open ring turned by the owner's animation.
class PullIndicator final : public QWidget {
public:
    explicit PullIndicator(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("sidebarPullToSyncIndicator"));
        // The indicator lies over the list and would otherwise catch presses meant for the rows
        // beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(28, 28);
        hide();
    }

    void setAngle(double angle)
    {
        angle_ = angle;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2.5, Qt::SolidLine, Qt::RoundCap));
        // QPainter counts sixteenths of a degree, counter-clockwise, so the minus turns the ring
        // clockwise. At 90 degrees the arc starts at -1440 and spans 4320.
        painter.drawArc(QRectF(rect()).adjusted(7, 7, -7, -7), int(-angle_ * 16), 270 * 16);
    }

private:
    double angle_ = 0;
};

} // namespace

// The action and the indicator are children of the list, the animation of this object. The list is
// held by reference and must outlive the use made of it here.
SidebarPullToSync::SidebarPullToSync(QAbstractScrollArea& list, std::function<bool()> enabled, QObject* parent)
    : QObject(parent)
    , list_(list)
    , enabled_(std::move(enabled))
    , action_(new QAction(QStringLiteral("Sync now"), &list))
    , indicator_(new PullIndicator(&list))
    , turn_(new QVariantAnimation(this))
{
    action_->setObjectName(QStringLiteral("sidebarPullToSyncAction"));
    connect(action_, &QAction::triggered, this, &SidebarPullToSync::syncRequested);
    turn_->setStartValue(0.0);
    turn_->setEndValue(360.0);
    turn_->setDuration(900);
    turn_->setLoopCount(-1);
    // The cast holds because the constructor puts nothing but a PullIndicator into indicator_.
    connect(turn_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { static_cast<PullIndicator*>(indicator_)->setAngle(value.toDouble()); });
    list_.viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    list_.viewport()->installEventFilter(this);
    // Being the action's parent does not put it among the list's actions; this call does, if
    // pulling is enabled.
    syncAction();
}

bool SidebarPullToSync::isIndicatorShown() const
{
    return indicator_->isVisible();
}

void SidebarPullToSync::syncAction()
{
    const bool enabled = enabled_();
    // Equal means the action is already present or absent as wanted, so the repeated calls from
    // presses, resizes and shows cost little.
    if (enabled == list_.actions().contains(action_)) {
        return;
    }
    if (enabled) {
        list_.addAction(action_);
    } else {
        list_.removeAction(action_);
    }
}

bool SidebarPullToSync::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            begin(mouse->position().toPoint());
        }
        break;
    }
    case QEvent::MouseMove:
        // In a move event button() is always NoButton, so the held button is read from buttons().
        if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) {
            follow(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        end();
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate: {
        const auto* touch = static_cast<QTouchEvent*>(event);
        if (!touch->points().isEmpty()) {
            const QPoint point = touch->points().front().position().toPoint();
            if (event->type() == QEvent::TouchBegin) {
                begin(point);
            } else {
                follow(point);
            }
        }
        break;
    }
    // Nothing signals that the callback's answer has changed, so it is asked again whenever the
    // viewport is resized or shown.
    case QEvent::Resize:
    case QEvent::Show:
        syncAction();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SidebarPullToSync::begin(const QPoint& point)
{
    syncAction();
    // A pull starts only from the top: further down the drag scrolls or moves a task.
    pulling_ = enabled_() && list_.verticalScrollBar()->value() == list_.verticalScrollBar()->minimum();
    fired_ = false;
    start_ = point;
}

void SidebarPullToSync::follow(const QPoint& point)
{
    // Reaching the threshold exactly is enough: from a start at y 20, 83 does nothing and 84
    // fires. An upward drag gives a negative distance and never does.
    if (!pulling_ || fired_ || point.y() - start_.y() < kThreshold) {
        return;
    }
    // Once per pull: holding or dragging further does not ask again.
    fired_ = true;
    indicator_->move((list_.width() - indicator_->width()) / 2, 8);
    indicator_->raise();
    indicator_->show();
    turn_->start();
    emit syncRequested();
}

void SidebarPullToSync::end()
{
    // Also runs after a press that armed no pull, where stopping and hiding change nothing. The
    // indicator goes with the release, whatever the sync is doing.
    pulling_ = false;
    turn_->stop();
    indicator_->hide();
}

} // namespace quillory
