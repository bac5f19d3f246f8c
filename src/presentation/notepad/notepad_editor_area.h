#pragma once

#include "application/notepad/notepad_task_bar_placement.h"

#include <QStackedWidget>
#include <QString>

#include <optional>

namespace quillory {

class ComposerTextController;
class NotepadConversationEditor;
class NotepadEditorSession;
class NotepadEmptyEditor;
class WorkspaceScreenController;

// Beside or below notepad's task bar: the selected task's prompts in the notepad editor, a small
// spinner while a task shown for the first time is loaded, or with no task selected the empty
// editor and its "New task".
class NotepadEditorArea final : public QStackedWidget {
    Q_OBJECT

public:
    struct Selection {
        // None: the empty editor.
        std::optional<QString> conversationId;
        // The editor service edits the task now: typing goes to its composer, which writes it.
        bool live = false;
        ComposerTextController* liveComposer = nullptr;
        // What the task's session remembers, for a task still loading (read-only meanwhile).
        NotepadEditorSession* session = nullptr;
        bool blocked = false;
        QString exitLabel;
        NotepadTaskBarPlacement placement = NotepadTaskBarPlacement::top;
    };

    explicit NotepadEditorArea(WorkspaceScreenController& workspace, QWidget* parent = nullptr);

    void show(const Selection& selection);
    bool showsEditor() const;
    NotepadEmptyEditor& emptyEditor() const { return *emptyEditor_; }
    NotepadConversationEditor& editor() const { return *editor_; }

private:
    NotepadEmptyEditor* emptyEditor_;
    QWidget* loading_;
    NotepadConversationEditor* editor_;
};

} // namespace quillory
