#pragma once

#include <QFrame>
#include <QPoint>
#include <QString>

#include <functional>

class QHBoxLayout;

namespace quillory {

// One project's group in the top task bar: a header (colour dot, label, chevron) whose click
// collapses or expands the group (a secondary click opens the group's menu), followed by the
// group's tabs. The whole group accepts a dragged
// notepad task that may move to its project, and is tinted while one is over it.
class NotepadProjectGroup final : public QFrame {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> toggleCollapsed;
        std::function<bool(const QString& conversationId)> canDrop;
        std::function<void(const QString& conversationId)> drop;
        // A secondary click on the header, at a global position; none while the screen is busy.
        std::function<void(QPoint globalPosition)> contextMenu;
    };

    NotepadProjectGroup(const QString& projectId, const QString& label, int taskCount, QColor color, bool collapsed,
                        Actions actions, QWidget* parent = nullptr);

    void addTab(QWidget* tab);
    bool isDropTargetActive() const { return dropTargetActive_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDropTargetActive(bool active);

    QColor color_;
    Actions actions_;
    QHBoxLayout* layout_;
    bool dropTargetActive_ = false;
};

} // namespace quillory
