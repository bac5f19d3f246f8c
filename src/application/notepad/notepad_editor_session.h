#pragma once

#include "application/services/editor/text_editing_value.h"
#include "domain/models/dialog_list_item.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quillory {

class ComposerTextController;

// Notepad mode's memory of one open task: its composer value (text, selection, composing region)
// in a text controller of its own, the prompt last active and the prompt list last delivered, so
// that switching to the tab shows the task's prompts and caret at once, before the database
// answers. Owned by the notepad mode controller.
class NotepadEditorSession final {
public:
    NotepadEditorSession(QString conversationId, std::optional<QString> dialogId, const TextEditingValue& value);
    ~NotepadEditorSession();
    NotepadEditorSession(const NotepadEditorSession&) = delete;
    NotepadEditorSession& operator=(const NotepadEditorSession&) = delete;

    const QString& conversationId() const { return conversationId_; }
    ComposerTextController& composerController() { return *composerController_; }
    const ComposerTextController& composerController() const { return *composerController_; }
    const std::optional<QString>& dialogId() const { return dialogId_; }
    const QList<DialogListItem>& dialogItems() const { return dialogItems_; }

    // Takes the prompt and the composer's value, which the controller announces only when it
    // differs: the text is shared and its pending edits copied, so keeping up with each keystroke
    // costs the edits, not the text.
    void updateEditorState(std::optional<QString> dialogId, const ComposerTextController& composer);
    // Keeps the list for the next switch to this task; tells nobody.
    void updateDialogItems(QList<DialogListItem> items) { dialogItems_ = std::move(items); }

private:
    QString conversationId_;
    std::unique_ptr<ComposerTextController> composerController_;
    std::optional<QString> dialogId_;
    QList<DialogListItem> dialogItems_;
};

} // namespace quillory
