// The editor's writes after typing, on a library from the test library generator
// (QUILLORY_BENCH_DIALOGS prompts, 100,000 by default, in a temporary directory: 25 prompts per
// task on average, 40 tasks per project, with versions, tags and full-text rows), each next to
// the bare SQL it comes down to, run as one job on the same database worker:
//
//   BM_AutosavePass          One keystroke's autosave through ConversationEditorService: the
//                            composer change (undo history), then flush(): the prompt's draft and
//                            its task's preview written in one transaction, awaited on the main
//                            thread. BareSql: the draft update, the preview read and update.
//   BM_SyncCheckpoint        The work 2 s after a write: the prompt's change recorded in the outbox
//                            (merged into its pending mutation) and its full-text row replaced,
//                            fired by the editor's timers. BareSql: the reads the recording makes,
//                            the payload and metadata updates, and the index row's delete and insert.
//
// The main thread only issues jobs and resumes when they are done; the figures are wall time
// per operation, worker included. Run by hand on a Release build: ./bench/editor_autosave_bench
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_autosave.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/sync/foreground_auto_sync_dispatcher.h"
#include "core/id_generator.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "support/editor_workspace.h"
#include "support/fake_app_lifecycle_observer.h"
#include "support/library_generator.h"
#include "support/manual_timer_factory.h"
#include "support/run_task.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace quillory {
namespace {

using testing::runTask;

// Sync is configured but never runs: only the editor's own work is measured.
class IdleAutoSyncDispatcher final : public ForegroundAutoSyncDispatcher {
public:
    QCoro::Task<void> flushNowIfNeeded() override { co_return; }
    void dispose() override {}
};

constexpr int kDialogsPerTask = 25;
constexpr int kTasksPerProject = 40;

int requestedDialogs()
{
    bool ok = false;
    const int requested = qEnvironmentVariableIntValue("QUILLORY_BENCH_DIALOGS", &ok);
    return ok && requested > 0 ? requested : 100'000;
}

// The library, the repositories of a workspace and an editor with a prompt in the middle open.
struct Bench {
    Bench()
        : database(directory.filePath(QStringLiteral("data.sqlite")), clock)
        , workspace(database, ids, clock, timers)
        , dialogId(generateTimed(database))
    {
        editor = std::make_unique<ConversationEditorService>(workspace.collaborators(
            dispatcher, lifecycle, timers, QStringLiteral("https://sync.example.test/v2/sync/push")));
        runTask(editor->openDialogForEditing(DialogId(dialogId)));
        conversationId = editor->session().context()->conversationId;
        baseText = editor->session().composer().text();
    }

    // Answers the id of a prompt in the middle of the library.
    static QString generateTimed(AppDatabase& database)
    {
        QElapsedTimer timer;
        timer.start();
        const int tasks = std::max(1, requestedDialogs() / kDialogsPerTask);
        const testing::GeneratedLibrary library =
            testing::LibraryGenerator(database).generate({.projects = std::max(1, tasks / kTasksPerProject),
                                                          .conversationsPerProject = std::min(tasks, kTasksPerProject),
                                                          .dialogsPerConversation = kDialogsPerTask});
        std::fprintf(stderr, "generated %lld prompts in %.1f s\n", qint64(library.dialogIds.size()),
                     timer.elapsed() / 1000.0);
        return library.dialogIds.at(library.dialogIds.size() / 2);
    }

    // A new text each time, so every pass has something to write.
    void typeNext()
    {
        const QString text = QStringLiteral("%1 edit %2").arg(baseText).arg(++edits);
        editor->session().composer().setValue(TextEditingValue::withCaret(text, int(text.size())));
    }

    QTemporaryDir directory;
    testing::ManualClock clock{QDateTime::currentMSecsSinceEpoch()};
    testing::ManualTimerFactory timers{clock};
    testing::FakeAppLifecycleObserver lifecycle;
    IdleAutoSyncDispatcher dispatcher;
    IdGenerator ids;
    AppDatabase database;
    testing::EditorWorkspace workspace;
    QString dialogId;
    std::unique_ptr<ConversationEditorService> editor;
    QString conversationId;
    QString baseText;
    int edits = 0;
};

Bench& bench()
{
    static Bench* instance = new Bench;
    return *instance;
}

void BM_AutosavePass(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        b.typeNext();
        runTask(b.editor->autosave().flush());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AutosavePass)->Unit(benchmark::kMicrosecond);

void BM_AutosavePassBareSql(benchmark::State& state)
{
    Bench& b = bench();
    const QString dialogId = b.dialogId;
    const QString conversationId = b.conversationId;
    for (auto _ : state) {
        const QString text = QStringLiteral("%1 bare %2").arg(b.baseText).arg(++b.edits);
        const qint64 now = b.clock.nowMs();
        runTask(b.database.write<int>([&](WriteContext& context) {
            SqliteConnection& connection = context.connection();
            connection.execute(QStringLiteral("UPDATE dialogs SET draft_text = ?, updated_at = ? WHERE id = ?"),
                               {text, now, dialogId});
            benchmark::DoNotOptimize(connection.queryScalar(
                QStringLiteral("SELECT c.preview_text FROM conversations c WHERE c.id = ? LIMIT 1"), {conversationId}));
            connection.execute(QStringLiteral("UPDATE conversations SET preview_text = ? WHERE id = ?"),
                               {text.left(160), conversationId});
            return 0;
        }));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AutosavePassBareSql)->Unit(benchmark::kMicrosecond);

void BM_SyncCheckpoint(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        b.typeNext();
        runTask(b.editor->autosave().flush());
        state.ResumeTiming();
        b.timers.advance(2000);
        runTask(b.editor->waitForBackgroundWork());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SyncCheckpoint)->Unit(benchmark::kMicrosecond);

void BM_SyncCheckpointBareSql(benchmark::State& state)
{
    Bench& b = bench();
    const QString dialogId = b.dialogId;
    const QString payload = QStringLiteral("{\"draftText\":\"%1\",\"updatedAt\":%2,\"completedAt\":null,"
                                           "\"reopenedAt\":null}")
                                .arg(b.baseText.left(200).toHtmlEscaped())
                                .arg(b.clock.nowMs());
    for (auto _ : state) {
        const qint64 now = b.clock.nowMs();
        runTask(b.database.write<int>([&](WriteContext& context) {
            SqliteConnection& connection = context.connection();
            benchmark::DoNotOptimize(
                connection.query(QStringLiteral("SELECT * FROM dialogs WHERE id = ?"), {dialogId}));
            const SqlRows pending = connection.query(
                QStringLiteral("SELECT client_mutation_id FROM pending_mutations WHERE entity_type = 'dialog' AND "
                               "entity_id = ? ORDER BY local_enqueue_seq"),
                {dialogId});
            benchmark::DoNotOptimize(connection.query(
                QStringLiteral(
                    "SELECT * FROM dialog_versions WHERE dialog_id = ? ORDER BY version_number DESC LIMIT 1"),
                {dialogId}));
            benchmark::DoNotOptimize(connection.query(
                QStringLiteral("SELECT * FROM entity_sync_meta WHERE entity_type = 'dialog' AND entity_id = ?"),
                {dialogId}));
            connection.execute(QStringLiteral("UPDATE pending_mutations SET changed_fields_json = ?, updated_at = ? "
                                              "WHERE entity_type = 'dialog' AND entity_id = ?"),
                               {payload, now, dialogId});
            connection.execute(QStringLiteral("UPDATE entity_sync_meta SET dirty = 1, updated_at = ? "
                                              "WHERE entity_type = 'dialog' AND entity_id = ?"),
                               {now, dialogId});
            // The row is replaced under its own id, as the index upkeep finds it through its row map.
            const qint64 rowId = std::get<qint64>(*connection.queryScalar(
                QStringLiteral("SELECT fts_rowid FROM temp.dialog_fts_rows WHERE dialog_id = ?"), {dialogId}));
            connection.execute(QStringLiteral("DELETE FROM dialog_fts WHERE rowid = ?"), {rowId});
            connection.execute(
                QStringLiteral("INSERT INTO dialog_fts(rowid, dialog_id, conversation_id, body, tags, "
                               "conversation_title, project_name) SELECT ?, d.id, d.conversation_id, d.draft_text, "
                               "'', COALESCE(c.title, ''), p.name FROM dialogs d JOIN conversations c ON c.id = "
                               "d.conversation_id JOIN projects p ON p.id = c.project_id WHERE d.id = ?"),
                {rowId, dialogId});
            return static_cast<int>(pending.size());
        }));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SyncCheckpointBareSql)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quillory
