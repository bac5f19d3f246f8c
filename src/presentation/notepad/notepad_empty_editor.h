#pragma once

#include "application/notepad/notepad_task_bar_placement.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <QWidget>

#include <vector>

class QPushButton;
class QVBoxLayout;

namespace quillory {

// What notepad's editor area shows with no task selected: "Open a task and start writing", a
// "New task" button and the two shortcuts that matter here, named for what they switch to: the
// mode shortcut by the mode it returns to, the task-bar shortcut by the bar it makes ("Vertical
// bar" while the bar is on top, "Horizontal bar" while it is on the left).
class NotepadEmptyEditor final : public QWidget {
    Q_OBJECT

public:
    explicit NotepadEmptyEditor(QWidget* parent = nullptr);

    QPushButton& newTaskButton() const { return *newTask_; }
    void setGlobalShortcutBindings(std::vector<WorkspaceShortcutBinding> bindings);
    void showHints(const QString& exitLabel, NotepadTaskBarPlacement placement);

signals:
    void newTaskRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildHints();

    QPushButton* newTask_;
    QVBoxLayout* hints_;
    std::vector<WorkspaceShortcutBinding> bindings_;
    QString exitLabel_;
    NotepadTaskBarPlacement placement_ = NotepadTaskBarPlacement::top;
    bool hintsBuilt_ = false;
};

} // namespace quillory
