/*
 * Shows one text field over the composer of the editor service's session, sends undo and redo to
 * that session and reports the caret to listeners.
 */
#include "presentation/notepad/notepad_placeholder_editor.h"

#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include <QTextBlock>
#include <QVBoxLayout>

namespace quillory {

NotepadPlaceholderEditor::NotepadPlaceholderEditor(ConversationEditorService& editor, QWidget* parent)
    : NotepadEditorHost(parent)
    , composer_(new ComposerTextEditor(editor.session().composer()))
{
    setObjectName(QStringLiteral("notepadConversationEditor"));
    composer_->setObjectName(QStringLiteral("notepadComposer"));
    composer_->setAccessibleName(QStringLiteral("Prompt text"));
    // The callbacks keep a plain pointer, so the service must outlive the field. They ask for the
    // session on each call.
    ConversationEditorService* service = &editor;
    composer_->setUndoCallbacks([service] { service->session().undoComposer(); },
                                [service] { service->session().redoComposer(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(composer_);
    connect(composer_, &QPlainTextEdit::cursorPositionChanged, this, &NotepadPlaceholderEditor::reportCaret);
}

// The id is ignored because the field was tied to its composer on construction; only the read-only
// state changes.
void NotepadPlaceholderEditor::showConversation(const std::optional<QString>&, bool readOnly)
{
    composer_->setReadOnly(readOnly);
}

void NotepadPlaceholderEditor::focusComposer()
{
    composer_->setFocus(Qt::OtherFocusReason);
}

void NotepadPlaceholderEditor::reportCaret()
{
    const QTextCursor cursor = composer_->textCursor();
    // Qt counts from zero: the start of the third paragraph, block 2 and position 0, is reported
    // as 3 and 1.
    emit caretPositionChanged(cursor.blockNumber() + 1, cursor.positionInBlock() + 1);
}

} // namespace quillory
