#pragma once

#include "presentation/notepad/notepad_editor_host.h"

namespace quillory {

class ComposerTextEditor;
class ConversationEditorService;

// The notepad editor until the prompt timeline with its gutter and minimap takes its place: the
// composer field over the editor service's composer, so typing is written like anywhere else.
class NotepadPlaceholderEditor final : public NotepadEditorHost {
    Q_OBJECT

public:
    explicit NotepadPlaceholderEditor(ConversationEditorService& editor, QWidget* parent = nullptr);

    void showConversation(const std::optional<QString>& conversationId, bool readOnly) override;
    void focusComposer() override;
    ComposerTextEditor* composer() const { return composer_; }

private:
    void reportCaret();

    ComposerTextEditor* composer_;
};

} // namespace quillory
