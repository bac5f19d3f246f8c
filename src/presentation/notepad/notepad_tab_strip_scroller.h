#pragma once

#include <QObject>

#include <optional>

class QAbstractScrollArea;
class QWidget;

namespace quillory {

class NotepadScrollBarAnimation;

// Scrolls notepad's tab strip sideways: a wheel's vertical turn moves it (quick turns add up to
// one target, reached over 110 ms), the arrow buttons move it 220 px over 180 ms, and a tab is
// brought into view centred, over 180 ms. A wheel that only moves sideways is left to the strip.
class NotepadTabStripScroller final : public QObject {
    Q_OBJECT

public:
    static constexpr int kArrowStep = 220;

    explicit NotepadTabStripScroller(QAbstractScrollArea& strip);

    // -1: towards the start, +1: towards the end.
    void scrollBy(int direction);
    // Centres `item` (a widget inside the strip) in the strip, as far as its ends allow.
    void centre(const QWidget& item, bool animate);
    // Where the running wheel animation heads, if one runs.
    const std::optional<int>& pendingWheelTarget() const { return pendingWheelTarget_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea& strip_;
    QObject* viewport_;
    NotepadScrollBarAnimation* animation_;
    std::optional<int> pendingWheelTarget_;
};

} // namespace quillory
