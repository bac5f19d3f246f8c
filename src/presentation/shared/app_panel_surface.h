#pragma once

#include "presentation/shared/cached_picture_painter.h"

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

private:
    CachedPicturePainter surface_;
};

} // namespace quillory
