#pragma once

#include <QAbstractButton>

namespace quillory {

// The pin of a pinned task in notepad's task bars, which unpins the task: a push-pin in the
// primary colour on a small box that takes a light primary fill and a soft glow while hovered.
// Screen readers call it "Unpin conversation".
class NotepadPinButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kSize = 12;

    explicit NotepadPinButton(const QString& objectName, QWidget* parent = nullptr);

    // The pin as the button draws it, for a painted row that shows one (hovered or not).
    static void paintPin(QPainter& painter, const QRectF& box, bool hovered, const QWidget& themed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};

} // namespace quillory
