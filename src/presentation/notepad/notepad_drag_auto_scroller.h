#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <memory>

class QAbstractScrollArea;

namespace quillory {

class SingleShotTimer;
class TimerFactory;

// Scrolls a list of notepad's task bar (the top strip sideways, the left list up and down) while a
// dragged task rests near one of its ends, so that a group out of view can be reached: every 16 ms
// by 7 pixels towards the end the pointer is within 34 pixels of, until the pointer leaves that
// zone or the drag ends. The lists' own drag auto-scroll stays off, so that only this one runs.
class NotepadDragAutoScroller final : public QObject {
    Q_OBJECT

public:
    static constexpr int kEdgeZone = 34;
    static constexpr int kStep = 7;
    static constexpr int kTickMs = 16;

    explicit NotepadDragAutoScroller(TimerFactory& timers, QObject* parent = nullptr);
    ~NotepadDragAutoScroller() override;

    // The step for a pointer over a list box (both in one coordinate system) that scrolls along
    // `orientation`: towards the start near the start (which wins where the two zones overlap),
    // towards the end near the end, else 0; also 0 when the pointer is beside the box.
    static int stepFor(const QRect& box, const QPoint& pointer, Qt::Orientation orientation);

    // The pointer (global) moved during a drag over or around `area`, which scrolls along
    // `orientation`; a hidden area stops the scroll.
    void update(QAbstractScrollArea* area, Qt::Orientation orientation, const QPoint& globalPointer);
    void stop();
    bool isRunning() const { return delta_ != 0; }

private:
    void advance();

    std::unique_ptr<SingleShotTimer> timer_;
    QPointer<QAbstractScrollArea> area_;
    Qt::Orientation orientation_ = Qt::Horizontal;
    int delta_ = 0;
};

} // namespace quillory
