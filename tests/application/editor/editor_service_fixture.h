#pragma once

#include "app/storage_scope.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
#include "application/services/editor/autosave_activity_reveal.h"
#include "application/services/editor/checkpoint_and_index_refresh_scheduler.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_attachment_operations.h"
#include "application/services/editor/editor_autosave.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/editor_project_operations.h"
#include "application/services/editor/editor_prompt_lifecycle_operations.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/sync/foreground_auto_sync_dispatcher.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "core/id_generator.h"
#include "core/quillory_error.h"
#include "core/utils/app_logger.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "support/fake_app_lifecycle_observer.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"
#include "support/test_library_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quillory::testing {

// Counts the wake-ups the editor gives the sync engine.
class RecordingAutoSyncDispatcher final : public ForegroundAutoSyncDispatcher {
public:
    QCoro::Task<void> flushNowIfNeeded() override
    {
        ++wakeUps;
        if (failing) {
            throw StateError(QStringLiteral("sync engine unavailable"));
        }
        co_return;
    }
    void dispose() override {}

    int wakeUps = 0;
    bool failing = false;
};

// An editor on a fresh library with a manual clock and manual timers: time moves only when a test
// advances it, and each advance lets the work it started finish before the test looks.
class EditorServiceTest : public ::testing::Test {
protected:
    static inline const QString kPushAddress = QStringLiteral("https://sync.example.test/v2/sync/push");

    EditorServiceTest() { startEditor(kPushAddress); }

    // The attachment cleanup that the storage scope resumes at start-up (and any a test started)
    // resumes only from the event loop; frames still suspended when the test ends are never freed.
    ~EditorServiceTest() override
    {
        // Work the editor started and nobody awaits (following a write made elsewhere to the open
        // prompt) ends before the library it reads goes, as the program's shutdown waits for it.
        if (editor_ != nullptr) {
            QCoro::Task<> editorWork = editor_->waitForBackgroundWork();
            runToCompletion(std::move(editorWork));
        }
        QCoro::Task<> cleanup = storage_.deletePurge().waitForBackgroundCleanup();
        runToCompletion(std::move(cleanup));
    }

    // A workspace scope of its own (the push address is one of its construction values) on the
    // same library, driven by the fixture's lifecycle and dispatcher.
    void startEditor(const QString& syncPushAddress)
    {
        workspace_.reset();
        workspace_ =
            std::make_unique<WorkspaceScope>(storage_, WorkspaceScope::Options{.syncPushAddress = syncPushAddress,
                                                                               .lifecycle = &lifecycle_,
                                                                               .autoSyncDispatcher = &dispatcher_});
        editor_ = &workspace_->editor();
    }

    ConversationEditorService& editor() { return *editor_; }
    WorkspaceRepositories& repositories() { return workspace_->repositories(); }
    ManualClock& clock() { return library_.clock(); }

    // Replaces the composer text as a keystroke would, caret at the end.
    void type(const QString& text)
    {
        editor_->session().composer().setValue(TextEditingValue::withCaret(text, int(text.size())));
    }

    void advance(qint64 ms)
    {
        timers_.advance(ms);
        settle();
    }

    void settle()
    {
        runToCompletion(editor_->waitForBackgroundWork());
        library_.settle();
    }

    // A task made the way the editor's task operations make it: its create waits in the outbox.
    QString createTask()
    {
        return runToCompletion(
            repositories().conversations.createConversation(3, QStringLiteral("project_no_project")));
    }

    QString insertPrompt(const QString& conversationId, const QString& text, const QString& status = "OPEN",
                         qint64 sortOrder = 1)
    {
        const QString id = ids_.newId();
        library_.insertDialog(
            {.id = id, .conversationId = conversationId, .status = status, .draftText = text, .sortOrder = sortOrder});
        return id;
    }

    std::optional<Dialog> prompt(const QString& id)
    {
        return library_.read<std::optional<Dialog>>(
            [id](SqliteConnection& connection) { return DialogRepository::getById(connection, id); });
    }

    QString openDialogId() const { return editor_->session().context().value().dialogId; }

    std::optional<QString> indexedBody(const QString& dialogId)
    {
        if (library_.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_fts WHERE dialog_id = ?"), {dialogId}) == 0) {
            return std::nullopt;
        }
        return library_.text(QStringLiteral("SELECT body FROM dialog_fts WHERE dialog_id = ?"), {dialogId});
    }

    TestLibraryDatabase library_;
    ManualTimerFactory timers_{library_.clock()};
    FakeAppLifecycleObserver lifecycle_;
    RecordingAutoSyncDispatcher dispatcher_;
    IdGenerator ids_;
    // Outside the library's root, which the tests read back as the library's files.
    QTemporaryDir preferencesDir_;
    JsonFilePreferenceStore preferences_{preferencesDir_.filePath(QStringLiteral("preferences.json"))};
    StorageScope storage_{ids_,
                          AppStorageLayout(library_.rootPath()),
                          library_.database(),
                          library_.clock(),
                          timers_,
                          preferences_,
                          AppLogger::instance()};
    std::unique_ptr<WorkspaceScope> workspace_;
    ConversationEditorService* editor_ = nullptr;
};

} // namespace quillory::testing
