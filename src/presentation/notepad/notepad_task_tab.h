#pragma once

#include "domain/models/conversation_list_order_record.h"

#include <QPoint>
#include <QWidget>

#include <functional>

namespace quillory {

class NotepadCompactIconButton;
class NotepadPinButton;
class OverflowTextHoverHint;
class WorkspaceQuickSearchService;

// One tab of the top task bar, outlined by the slanted tab border: the task's status dot, its
// title (cut with "..." to the room the tab has, find-in-view's matches drawn behind it), an unpin
// button on a pinned task and a close button. A cut title shows whole in a bubble below the tab
// while hovered. A click selects the task, a secondary click asks for its context menu, and
// dragging it carries the task (as a floating card, the tab faded meanwhile) to a project group.
class NotepadTaskTab final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinWidth = 100;
    static constexpr int kMaxWidth = 230;
    static constexpr int kHeight = 26;
    // What is not the title: the dot, the close button and the padding; a pinned tab's pin besides.
    static constexpr int kReservedWidth = 60;
    static constexpr int kPinnedReservedWidth = 16;

    struct Actions {
        std::function<void()> select;
        std::function<void()> close;
        std::function<void()> unpin;
        std::function<void(QPoint globalPosition)> contextMenu;
        bool draggable = false;
        // Around a drag of the tab; `accepted` tells whether a group took the task.
        std::function<void()> dragStarted;
        std::function<void(bool accepted)> dragEnded;
    };

    // `quickSearch` (may be null) gives the matches drawn in the title.
    NotepadTaskTab(const WorkspaceQuickSearchService* quickSearch, QWidget* parent = nullptr);

    // The tab shows a task; the same tab is kept while its task stays in the strip.
    void setTask(const ConversationListOrderRecord& record, bool selected, Actions actions);
    const QString& conversationId() const { return record_.id; }
    bool isSelected() const { return selected_; }
    // The title does not fit the tab and is cut.
    bool isTitleElided() const;
    // The title's room in the tab.
    int titleWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // A screen reader pressed the tab: it selects the task as a click does.
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    static void run(const std::function<void()>& action);
    QFont titleFont() const;
    QRect titleRect() const;
    void placeButtons();
    void startDrag();

    const WorkspaceQuickSearchService* quickSearch_;
    ConversationListOrderRecord record_;
    bool selected_ = false;
    Actions actions_;
    NotepadPinButton* unpin_;
    NotepadCompactIconButton* close_;
    OverflowTextHoverHint* titleHint_;
    QPoint pressPosition_;
    bool pressed_ = false;
    // While the tab's task is dragged the tab stays behind, faded.
    bool dragging_ = false;
};

} // namespace quillory
