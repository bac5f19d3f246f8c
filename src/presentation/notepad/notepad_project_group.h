#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace quillory {

class HighlightedTitleLabel;
class NotepadTaskTab;
class WorkspaceQuickSearchService;

// One project's group in the top task bar: a header (colour dot, label, chevron) whose click
// collapses or expands the group (a secondary click opens the group's menu), followed by the
// group's tabs. The whole group accepts a dragged notepad task that may move to its project, and
// is tinted while one is over it. The label draws find-in-view's matches.
class NotepadProjectGroup final : public QFrame {
    Q_OBJECT

public:
    static constexpr int kMaxLabelWidth = 130;

    struct Actions {
        std::function<void()> toggleCollapsed;
        std::function<bool(const QString& conversationId)> canDrop;
        std::function<void(const QString& conversationId)> drop;
        // A secondary click on the header, at a global position; none while the screen is busy.
        std::function<void(QPoint globalPosition)> contextMenu;
    };

    NotepadProjectGroup(const QString& projectId, const WorkspaceQuickSearchService* quickSearch,
                        QWidget* parent = nullptr);

    // The group header; the same group is kept while its project stays in the strip.
    void setHeader(const QString& label, int taskCount, QColor color, bool collapsed, Actions actions);
    // The group's tabs, in order: tabs not listed leave the group (their owner keeps them).
    void setTabs(const QList<NotepadTaskTab*>& tabs);
    const QList<NotepadTaskTab*>& tabs() const { return tabs_; }
    // Find-in-view's matches in the label, read again.
    void refreshHighlights();
    bool isDropTargetActive() const { return dropTargetActive_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDropTargetActive(bool active);

    QString projectId_;
    const WorkspaceQuickSearchService* quickSearch_;
    QColor color_;
    Actions actions_;
    QHBoxLayout* layout_;
    QToolButton* header_;
    QLabel* dot_;
    HighlightedTitleLabel* label_;
    QLabel* chevron_;
    QList<NotepadTaskTab*> tabs_;
    bool dropTargetActive_ = false;
};

} // namespace quillory
