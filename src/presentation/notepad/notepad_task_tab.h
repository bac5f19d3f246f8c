#pragma once

#include "domain/models/conversation_list_order_record.h"

#include <QFrame>
#include <QPoint>

#include <functional>

class QLabel;

namespace quillory {

// One tab of the top task bar: the task's status dot, its title (cut with an ellipsis, whole in
// the tooltip), an unpin button on a pinned task and a close button. A click selects the task, a
// secondary click asks for its context menu, and dragging it carries the task to a project group.
class NotepadTaskTab final : public QFrame {
    Q_OBJECT

public:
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

    NotepadTaskTab(const ConversationListOrderRecord& record, bool selected, Actions actions,
                   QWidget* parent = nullptr);

    const QString& conversationId() const { return conversationId_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString conversationId_;
    Actions actions_;
    QPoint pressPosition_;
    bool pressed_ = false;
};

} // namespace quillory
