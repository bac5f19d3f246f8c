#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <map>

namespace quillory {

// The hover emphasis of a painted list's rows, eased over 180 ms: the row under the pointer rises
// to 1 while the row it left falls back to 0, each from wherever it was, so a pointer sweeping
// over a list leaves a short trail instead of flicking tiles on and off. Only rows on their way
// are kept; changed() names each row to repaint.
class RowHoverFade final : public QObject {
    Q_OBJECT

public:
    static constexpr int kDurationMs = 180;

    explicit RowHoverFade(QObject* parent = nullptr);

    // The row under the pointer, or -1 for none.
    void setHoveredRow(int row);
    // The row's emphasis from 0 (resting) to 1 (hovered), eased out (cubic).
    qreal level(int row) const;
    // Rows moved or went: every emphasis drops at once, without a trail.
    void reset();
    // Rows moved or went: `row` (none for -1) stands at full emphasis at once and every other
    // drops, without a trail (a list's chosen row after its rows were built again).
    void settleOn(int row);
    // The row rising or risen to full emphasis, or -1.
    int hoveredRow() const { return hovered_; }
    // Whether some row is on its way up or down.
    bool isMoving() const { return ticks_.isActive(); }

signals:
    void changed(int row);

private:
    void step();

    int hovered_ = -1;
    // Linear progress of the rows on their way or resting hovered.
    std::map<int, qreal> progress_;
    QTimer ticks_;
    QElapsedTimer clock_;
};

} // namespace quillory
