#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class QAbstractScrollArea;
class QVariantAnimation;

namespace quillory {

// Scrolls notepad's tab strip sideways: a wheel's vertical turn moves it (quick turns add up to
// one target, reached over 110 ms), and the arrow buttons move it 220 px over 180 ms. A wheel
// that only moves sideways is left to the strip.
class NotepadTabStripScroller final : public QObject {
    Q_OBJECT

public:
    static constexpr int kArrowStep = 220;

    explicit NotepadTabStripScroller(QAbstractScrollArea& strip);

    // -1: towards the start, +1: towards the end.
    void scrollBy(int direction);
    // Where the running wheel animation heads, if one runs.
    const std::optional<int>& pendingWheelTarget() const { return pendingWheelTarget_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void animateTo(int target, int durationMs);

    QAbstractScrollArea& strip_;
    QObject* viewport_;
    QVariantAnimation* animation_;
    std::optional<int> pendingWheelTarget_;
};

} // namespace quillory
