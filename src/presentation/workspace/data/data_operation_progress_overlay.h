#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;

namespace quillory {

class CircularProgressIndicator;

// Shows a running data operation (a backup, an import) and shields the screen from it: with a
// message, a card with a spinner and the message at the top centre fades in, and the overlay
// takes every click over its parent and the keyboard focus, so nothing below can be used; without
// one it fades out and lets everything through. It covers its parent.
class DataOperationProgressOverlay final : public QWidget {
    Q_OBJECT

public:
    static constexpr int fadeMs = 120;

    explicit DataOperationProgressOverlay(QWidget* parent);

    void setMessage(const std::optional<QString>& message);
    const std::optional<QString>& message() const { return message_; }
    // Whether the overlay blocks input now.
    bool isBlocking() const { return message_.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void layoutCard();

    std::optional<QString> message_;
    QWidget* card_;
    CircularProgressIndicator* spinner_;
    QLabel* label_;
    QGraphicsOpacityEffect* opacity_;
    QPropertyAnimation* fade_;
};

} // namespace quillory
