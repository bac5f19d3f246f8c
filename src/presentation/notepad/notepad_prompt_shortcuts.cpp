/*
 * Runs the prompt shortcuts: invoke() checks that the open prompt can be acted on, then copies,
 * saves a version or opens a menu whose choice does the work later. Anything that takes time is a
 * coroutine handed to the workspace's work(), so the calls here return at once. Both copy
 * shortcuts and copyInitialSnippets() go through runCopy(), which shows the message and then emits
 * finished(). As menus and coroutines can outlast this object, their continuations reach it
 * through a QPointer and do nothing once it is gone.
 */
#include "presentation/notepad/notepad_prompt_shortcuts.h"

#include "application/notepad/notepad_editor_session.h"
#include "application/notepad/notepad_mode_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_prompt_lifecycle_operations.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/controls/initial_snippets_copy.h"
#include "application/workspace/controls/sidebar_controls_controller.h"
#include "application/workspace/workspace_pane_actions.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "presentation/notepad/notepad_conversation_editor.h"
#include "presentation/workspace/composer/prompt_target_menu.h"
#include "presentation/workspace/composer/show_prompt_copy_message.h"
#include "presentation/workspace/timeline/dialog_reorder_menu.h"

#include <QPointer>
#include <QWidget>

namespace quillory {

// The host is also the QObject parent and so deletes this object; the other three are held by
// reference and must outlive it.
NotepadPromptShortcuts::NotepadPromptShortcuts(WorkspaceScreenController& workspace, NotepadModeController& controller,
                                               NotepadConversationEditor& editor, QWidget& host)
    : QObject(&host)
    , workspace_(workspace)
    , controller_(controller)
    , editor_(editor)
    , host_(host)
{
}

void NotepadPromptShortcuts::invoke(NotepadPromptShortcutAction action)
{
    // None of the early returns in this method emits finished(), since no work was begun.
    if (editor_.target().readOnly) {
        return;
    }
    const std::optional<QString>& active = editor_.activeDialogId();
    const std::optional<EditorContext>& context = workspace_.editor().session().context();
    if (!active || !context || context->dialogId != *active) {
        return;
    }
    WorkspacePaneActions* actions = workspace_.paneActions();
    // Only the two menus need the anchor. Copying and saving a version go ahead without one.
    const std::optional<QRect> anchor = editor_.activePromptAnchorRect();
    switch (action) {
    case NotepadPromptShortcutAction::copyPrimary:
        if (actions != nullptr) {
            workspace_.work().start(runCopy(actions->copyComposer(actions->promptTarget(), false)));
        }
        return;
    case NotepadPromptShortcutAction::openCopyTargetMenu: {
        if (actions == nullptr || !anchor) {
            return;
        }
        // The menu's callback runs after this method has returned, so it must not capture `this`
        // unguarded.
        QPointer<NotepadPromptShortcuts> self(this);
        const QWidget* top = host_.window();
        // The anchor is in global coordinates and this menu takes it in the window's: with the
        // window at (100, 50), an anchor at (300, 120) becomes (200, 70), its size unchanged.
        PromptTargetMenu::show(&host_, QRect(top->mapFromGlobal(anchor->topLeft()), anchor->size()),
                               actions->promptTarget(), [self](PromptTarget target) {
                                   // The pane actions are asked for again at the time of the
                                   // choice, because the pointer read before the menu opened may
                                   // no longer hold.
                                   WorkspacePaneActions* chosen = self ? self->workspace_.paneActions() : nullptr;
                                   if (chosen != nullptr) {
                                       // A target chosen in the menu starts the Codex Web cycle over.
                                       self->workspace_.work().start(
                                           self->runCopy(chosen->copyComposer(normalizedTarget(target), true)));
                                   }
                               });
        return;
    }
    case NotepadPromptShortcutAction::saveVersion:
        workspace_.work().start(runSaveVersion());
        return;
    case NotepadPromptShortcutAction::openReorderMenu:
        if (anchor) {
            showReorderMenu(*active, *anchor);
        }
        return;
    }
}

void NotepadPromptShortcuts::copyInitialSnippets()
{
    // Without an initial snippets object nothing is copied and finished() is not emitted.
    if (InitialSnippetsCopy* initialSnippets = workspace_.sidebarControls().initialSnippets()) {
        workspace_.work().start(runCopy(initialSnippets->copy()));
    }
}

QCoro::Task<> NotepadPromptShortcuts::runCopy(QCoro::Task<std::optional<PromptCopyMessage>> copying)
{
    // Taken before the first suspension, as `this` may be deleted while the copy is awaited. The
    // task is a by-value parameter, so it lives in this coroutine's own frame until it completes.
    QPointer<NotepadPromptShortcuts> self(this);
    const std::optional<PromptCopyMessage> message = co_await std::move(copying);
    if (self) {
        showPromptCopyMessage(&self->host_, message);
        emit self->finished();
    }
}

QCoro::Task<> NotepadPromptShortcuts::runSaveVersion()
{
    QPointer<NotepadPromptShortcuts> self(this);
    QCoro::Task<> saving = workspace_.editor().promptLifecycle().saveVersion();
    co_await std::move(saving);
    if (self) {
        emit self->finished();
    }
}

void NotepadPromptShortcuts::showReorderMenu(const QString& dialogId, const QRect& globalAnchor)
{
    // The prompt's position comes from the selected task's own editor session; with no task
    // selected or no session for it, no menu opens.
    const std::optional<QString> selected = workspace_.editor().session().selectedConversationId();
    NotepadEditorSession* session = selected ? controller_.editorSessionFor(*selected) : nullptr;
    if (session == nullptr) {
        return;
    }
    const QList<DialogListItem>& prompts = session->dialogItems();
    qsizetype index = -1;
    for (qsizetype row = 0; row < prompts.size(); ++row) {
        if (prompts[row].dialog.id == dialogId) {
            index = row;
        }
    }
    // A prompt no longer in its task's list is not moved.
    if (index < 0) {
        return;
    }
    // The first two flags allow moving up and moving down. Of three prompts, the first gets false
    // and true, the last true and false; a lone prompt gets false for both.
    auto* menu = new DialogReorderMenu(index > 0, index < prompts.size() - 1, true, &host_);
    QPointer<NotepadPromptShortcuts> self(this);
    connect(menu, &DialogReorderMenu::chosen, this, [self, dialogId](DialogReorderMenu::Action action) {
        if (!self) {
            return;
        }
        // The move names the prompt by id, not by the row found above, so a list that changed
        // while the menu was open does not move another prompt.
        EditorPromptOperations& prompts = self->workspace_.editor().prompts();
        self->workspace_.work().start(action == DialogReorderMenu::Action::moveUp
                                          ? prompts.moveDialogUp(DialogId(dialogId))
                                          : prompts.moveDialogDown(DialogId(dialogId)));
        emit self->finished();
    });
    const QWidget* top = host_.window();
    // Unlike the copy target menu, this one takes global coordinates for both the anchor and the
    // window's rectangle.
    menu->popup(globalAnchor, QRect(top->mapToGlobal(QPoint(0, 0)), top->size()));
}

} // namespace quillory
