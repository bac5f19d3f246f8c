#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace quillory {

// The bubble of a board card's details, laid over the window just above the card. It takes no
// pointer events, so it never steals hover or clicks from the cards beneath it, and it carries the
// task's text as plain text, line breaks included.
class KanbanHoverHint final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kOffset = 8;
    static constexpr int kPadding = 8;

    // Shows `message` over `anchor`'s window with the bubble's bottom-left corner 8 px right of and
    // 8 px above `cardTopLeft` (in `anchor`'s coordinates); the bubble stays inside the window.
    static KanbanHoverHint* show(QWidget* anchor, const QPoint& cardTopLeft, const QString& message);

    const QString& message() const { return message_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KanbanHoverHint(QWidget* window, QString message);

    QString message_;
};

} // namespace quillory
