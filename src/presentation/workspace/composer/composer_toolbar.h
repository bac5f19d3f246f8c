#pragma once

#include <QWidget>

namespace quillory {

// The composer's toolbar row, which doubles as its resize handle: a tap on its background and a
// vertical drag anywhere on it are reported; its buttons keep their own clicks.
class ComposerToolbar final : public QWidget {
    Q_OBJECT

public:
    explicit ComposerToolbar(QWidget* parent = nullptr);

signals:
    void tapped();
    void dragStarted(int globalY);
    void dragMoved(int globalY);
    void dragEnded();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A press moves into a drag after a few pixels, so a slightly shaky tap is still a tap.
    static constexpr int kDragThreshold = 4;

    bool pressed_ = false;
    bool dragging_ = false;
    int pressY_ = 0;
};

} // namespace quillory
