#include "presentation/notepad/notepad_editor_area.h"

#include "application/notepad/notepad_editor_session.h"
#include "presentation/notepad/notepad_conversation_editor.h"
#include "presentation/notepad/notepad_empty_editor.h"
#include "presentation/widgets/circular_progress_indicator.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {

NotepadEditorArea::NotepadEditorArea(WorkspaceScreenController& workspace, QWidget* parent)
    : QStackedWidget(parent)
    , emptyEditor_(new NotepadEmptyEditor)
    , loading_(new QWidget)
    , editor_(new NotepadConversationEditor(workspace))
{
    setObjectName(QStringLiteral("notepadEditorArea"));
    setAccessibleName(QStringLiteral("Editor"));
    loading_->setObjectName(QStringLiteral("notepadEditorLoading"));
    auto* loadingLayout = new QVBoxLayout(loading_);
    auto* spinner = new CircularProgressIndicator(24, 2.0);
    spinner->setAccessibleName(QStringLiteral("Loading"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);

    addWidget(emptyEditor_);
    addWidget(loading_);
    addWidget(editor_);
}

bool NotepadEditorArea::showsEditor() const
{
    return currentWidget() == editor_;
}

void NotepadEditorArea::show(const Selection& selection)
{
    emptyEditor_->newTaskButton().setEnabled(!selection.blocked);
    if (!selection.conversationId) {
        emptyEditor_->showHints(selection.exitLabel, selection.placement);
        setCurrentWidget(emptyEditor_);
        return;
    }
    NotepadEditorSession* session = selection.session;
    if (!selection.live && session == nullptr) {
        setCurrentWidget(loading_);
        return;
    }
    // Typing goes to the editor service's composer, which writes it; a task still loading shows
    // what its session remembers, read-only.
    const bool live = selection.live;
    NotepadConversationEditor::Target target{
        .conversationId = *selection.conversationId,
        .composer = live ? selection.liveComposer : &session->composerController(),
        .initialDialogItems = session != nullptr ? session->dialogItems() : QList<DialogListItem>(),
        .activeDialogId = !live && session != nullptr ? session->dialogId() : std::nullopt,
        .readOnly = !live,
    };
    const NotepadConversationEditor::Target& shown = editor_->target();
    if (shown.conversationId != target.conversationId || shown.composer != target.composer ||
        shown.readOnly != target.readOnly || shown.activeDialogId != target.activeDialogId) {
        editor_->showConversation(target);
    }
    setCurrentWidget(editor_);
}

} // namespace quillory
