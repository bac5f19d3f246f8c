#pragma once

#include <QWidget>

namespace quillory {

// The rounded surface a workspace panel (the task list, the task pane) stands on.
class AppPanelSurface : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kCornerRadius = 16;

    explicit AppPanelSurface(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillory
