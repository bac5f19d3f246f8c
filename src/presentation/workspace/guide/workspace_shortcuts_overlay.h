#pragma once

#include "presentation/workspace/guide/shortcut_guide_platform.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <QWidget>

#include <functional>
#include <vector>

class QGraphicsOpacityEffect;
class QGridLayout;
class QLabel;
class QPropertyAnimation;
class QScrollArea;

namespace quillory {

class ControlShortcutsOverlayController;

// The shortcut guide over the workspace while the hold-to-reveal gesture holds: a faint shade over
// the whole area and, at the top centre, a dark panel with the title, the hint and the sections
// of the active binding list in columns. Hidden it takes no space and no input; shown it takes
// every click over the area (keys pass by, so shortcuts keep working). It covers its parent.
class WorkspaceShortcutsOverlay final : public QWidget {
    Q_OBJECT

public:
    using Bindings = std::function<const std::vector<WorkspaceShortcutBinding>&()>;

    static constexpr int maxPanelWidth = 1120;
    static constexpr int fadeInMs = 85;

    WorkspaceShortcutsOverlay(ControlShortcutsOverlayController& controller, Bindings bindings,
                              std::function<QString()> title, QWidget* parent);

    ShortcutGuidePlatform platform() const { return platform_; }
    // The section titles of each column as last built.
    std::vector<QStringList> columnTitles() const { return columnTitles_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void follow(bool shown);
    void rebuild();
    void placePanel();

    ControlShortcutsOverlayController& controller_;
    Bindings bindings_;
    std::function<QString()> title_;
    ShortcutGuidePlatform platform_;
    QWidget* panel_;
    QLabel* titleLabel_;
    QScrollArea* scroll_;
    QGraphicsOpacityEffect* opacity_;
    QPropertyAnimation* fade_;
    std::vector<QStringList> columnTitles_;
    int builtColumnCount_ = 0;
    int builtSectionCount_ = 0;
};

} // namespace quillory
