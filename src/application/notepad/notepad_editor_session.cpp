/*
 * Keeps one task's editor state in a text controller of its own, filled from a value at
 * construction and later brought up to date from another composer by updateEditorState().
 */
#include "application/notepad/notepad_editor_session.h"

#include "application/services/editor/composer_text_controller.h"

namespace quillory {

NotepadEditorSession::NotepadEditorSession(QString conversationId, std::optional<QString> dialogId,
                                           const TextEditingValue& value)
    : conversationId_(std::move(conversationId))
    , composerController_(std::make_unique<ComposerTextController>())
    , dialogId_(std::move(dialogId))
{
    composerController_->setValue(value);
}

// Defined here because the unique_ptr can delete its controller only where ComposerTextController
// is a complete type.
NotepadEditorSession::~NotepadEditorSession() = default;

void NotepadEditorSession::updateEditorState(std::optional<QString> dialogId, const ComposerTextController& composer)
{
    dialogId_ = std::move(dialogId);
    composerController_->takeValueOf(composer);
}

} // namespace quillory
