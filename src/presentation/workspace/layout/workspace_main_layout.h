#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace quillory {

class DesktopLeftPaneToggleHandle;

// Places the task list and the task pane. From 980 px wide: both side by side inside a 10 px
// margin, the list at its chosen width (or hidden) with a 10 px gap, and the handle that hides and
// shows the list on its edge. Narrower: one of the two fills the space, the pane only while it is
// asked for and a task is selected; switching cross-fades for 240 ms.
class WorkspaceMainLayout final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWideLayoutMinWidth = 980;
    static constexpr int kMargin = 10;
    static constexpr int kGap = 10;

    WorkspaceMainLayout(QWidget* sidebar, QWidget* pane, QWidget* parent = nullptr);

    bool isWide() const { return width() >= kWideLayoutMinWidth; }
    // The row of the wide layout, inside its margin, in this widget's coordinates.
    QRect wideRowRect() const;
    DesktopLeftPaneToggleHandle* toggleHandle() const { return handle_; }

    void setLeftPaneWidth(int width);
    void setLeftPaneCollapsed(bool collapsed);
    bool isLeftPaneCollapsed() const { return leftPaneCollapsed_; }
    // The narrow layout shows the pane while this is set and a task is selected.
    void setNarrowShowsPane(bool showsPane, bool hasSelectedTask);
    // Which of the two the narrow layout shows now (the sidebar in the wide layout too).
    bool narrowShowsPane() const { return narrowShowsPane_ && hasSelectedTask_; }

signals:
    void toggleLeftPaneRequested();
    void wideChanged(bool wide);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void crossFade(QWidget* incoming, QWidget* outgoing);
    void finishCrossFade();

    QWidget* sidebar_;
    QWidget* pane_;
    DesktopLeftPaneToggleHandle* handle_;
    int leftPaneWidth_ = 286;
    bool leftPaneCollapsed_ = false;
    bool narrowShowsPane_ = false;
    bool hasSelectedTask_ = false;
    bool wasWide_ = false;
    QVariantAnimation* fade_;
    QPointer<QWidget> fadingIn_;
    QPointer<QWidget> fadingOut_;
};

} // namespace quillory
