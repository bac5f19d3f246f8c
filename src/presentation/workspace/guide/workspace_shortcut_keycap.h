#pragma once

#include "presentation/workspace/guide/workspace_shortcut_guide_style.h"

#include <QWidget>

namespace quillory {

// One key of a chord drawn as a keycap: bold text on a vertical gradient with a border and a
// small drop shadow.
class WorkspaceShortcutKeycap final : public QWidget {
    Q_OBJECT

public:
    WorkspaceShortcutKeycap(const QString& token, const WorkspaceShortcutGuideStyle& style, QWidget* parent = nullptr);

    const QString& token() const { return token_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString token_;
    WorkspaceShortcutGuideStyle style_;
};

} // namespace quillory
