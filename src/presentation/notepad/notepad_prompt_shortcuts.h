#pragma once

#include "application/services/prompt_copy/prompt_copy_message.h"
#include "presentation/notepad/notepad_shortcut_actions.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace quillory {

class NotepadConversationEditor;
class NotepadModeController;
class WorkspaceScreenController;

// The workspace's prompt shortcuts in notepad mode (copy, copy to a chosen target, save a version,
// move the prompt up or down), on the prompt the editor shows open and only while the editor
// service edits that same prompt: its composer is the text they act on. Their menus open at the
// prompt's header and their messages show over `host`.
class NotepadPromptShortcuts final : public QObject {
    Q_OBJECT

public:
    NotepadPromptShortcuts(WorkspaceScreenController& workspace, NotepadModeController& controller,
                           NotepadConversationEditor& editor, QWidget& host);

    void invoke(NotepadPromptShortcutAction action);
    // The marked initial snippets to the clipboard, said by a toast (the sidebar's button, which
    // says it elsewhere, is not shown).
    void copyInitialSnippets();

signals:
    // A shortcut's work is done: the composer takes the keyboard back.
    void finished();

private:
    QCoro::Task<> runCopy(QCoro::Task<std::optional<PromptCopyMessage>> copying);
    QCoro::Task<> runSaveVersion();
    void showReorderMenu(const QString& dialogId, const QRect& globalAnchor);

    WorkspaceScreenController& workspace_;
    NotepadModeController& controller_;
    NotepadConversationEditor& editor_;
    QWidget& host_;
};

} // namespace quillory
