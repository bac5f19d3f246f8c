#pragma once

#include <QPointer>
#include <QWidget>

namespace quillory {

// The round count that floats over a composer button's top-right corner, 7 px up and 7 px to
// the right of it. The button would clip it, and so would the panel at its top edge, so it lives
// in the lowest widget above the button that has room for it, and follows the button wherever
// the layouts move it. A count of 0 shows nothing.
class ComposerCountBadge final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kOverlap = 7;

    // `panel` is an ancestor of `anchor`.
    ComposerCountBadge(QWidget* anchor, QWidget* panel);

    void setCount(qsizetype count);
    qsizetype count() const { return count_; }
    QString text() const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void watchLinks();

    QPointer<QWidget> anchor_;
    QPointer<QWidget> panel_;
    qsizetype count_ = 0;
};

} // namespace quillory
