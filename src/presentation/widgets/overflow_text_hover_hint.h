#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

class QLabel;
class QWidget;

namespace quillory {

// The whole text of a one-line label that is cut short, in a bubble that comes 500 ms after the
// pointer comes onto the label and goes when it leaves; a label that fits never shows one. A
// painted list tells it, as the pointer moves, which label lies under the pointer, so one hint
// serves every row. The bubble is plain text, so a title is shown as typed and never read as
// markup, and it ignores the pointer.
class OverflowTextHoverHint final : public QObject {
    Q_OBJECT

public:
    enum class Placement { above, below };
    static constexpr int kDelayMs = 500;

    // `anchor` is the widget the label is painted on (a list's viewport).
    OverflowTextHoverHint(QWidget& anchor, Placement placement);
    ~OverflowTextHoverHint() override;

    // The pointer is on a label at `labelRect` (the anchor's coordinates) showing `text`. The same
    // label again changes nothing; another one hides the bubble and waits afresh.
    void hover(const QRect& labelRect, const QString& text, bool elided);
    // The pointer left the label (or the list).
    void leave();

    // The shown bubble, or none.
    QLabel* bubble() const;
    bool isWaiting() const { return timer_.isActive(); }

private:
    void show();

    QWidget& anchor_;
    Placement placement_;
    QTimer timer_;
    QRect labelRect_;
    QString text_;
    bool elided_ = false;
    bool hovered_ = false;
    QPointer<QLabel> bubble_;
};

} // namespace quillory
