// The editor's writes after typing, on a library from the test library generator
// (QUILLORY_BENCH_DIALOGS prompts, 100,000 by default, in a temporary directory: 25 prompts per
// task on average, 40 tasks per project, with versions, tags and full-text rows), each next to
// the bare SQL it comes down to, both timed in one loop, each run as one job on the same database
// worker:
//
//   BM_AutosavePass          One keystroke's autosave. Side "editor", through
//                            ConversationEditorService: the composer change (undo history), then
//                            flush(): the prompt's draft and its task's preview written in one
//                            transaction, awaited on the main thread. Side "bare": the draft update
//                            (of another prompt of the same task, see Bench::bareDialogId), the
//                            preview read and update.
//   BM_SyncCheckpoint        The work 2 s after a write. Side "editor": the prompt's change
//                            recorded in the outbox (merged into its pending mutation) and its
//                            full-text row replaced, fired by the editor's timers, for a prompt the
//                            server knows (knownVersion: its update merges into one queued row) and
//                            one whose create is still queued (queuedCreate: the change folds into
//                            the create). Side "bare": the reads the recording makes, the payload
//                            and metadata updates, and the index row's delete and insert.
//
// The main thread only issues jobs and resumes when they are done; the figures are wall time
// per operation, worker included. Run through scripts/bench.sh.
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_autosave.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/sync/foreground_auto_sync_dispatcher.h"
#include "application/services/update/update_build_settings.h"
#include "core/id_generator.h"
#include "core/utils/app_logger.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"
#include "support/fake_app_lifecycle_observer.h"
#include "support/library_generator.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "benchmark_ratio.h"
#include "generated_bench_library.h"
#include "paired_timing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace quillory {
namespace {

using testing::runToCompletion;

// Sync is configured but never runs: only the editor's own work is measured.
class IdleAutoSyncDispatcher final : public ForegroundAutoSyncDispatcher {
public:
    QCoro::Task<void> flushNowIfNeeded() override { co_return; }
    void dispose() override {}
};

constexpr int kDialogsPerTask = 25;
constexpr int kTasksPerProject = 40;

// The library and the workspace scope the program builds on it, with a prompt in the middle open
// in its editor.
struct Bench {
    Bench()
        : storage(ids, AppStorageLayout(directory.path()), 0, clock, timers, preferences, AppLogger::instance(),
                  UpdateBuildSettings{})
        , database(storage.database())
        , library(generateTimed(database))
        , dialogId(library.dialogIds.at(library.dialogIds.size() / 2))
        , createdDialogId(library.dialogIds.at(library.dialogIds.size() / 2 + 1))
        , workspace(storage, {.syncPushAddress = QStringLiteral("https://sync.example.test/v2/sync/push"),
                              .lifecycle = &lifecycle,
                              .autoSyncDispatcher = &dispatcher})
        , editor(&workspace.editor())
    {
        giveSyncHistory();
        open(dialogId);
        bareDialogId = anotherPromptOfTheTask();
    }

    // The two ways an edited prompt meets sync: the server holds a version of it, or its create
    // still waits in the outbox. A prompt with neither would only fail its every change.
    void giveSyncHistory()
    {
        LocalSyncMutationRecorder recorder(database, ids, clock);
        runToCompletion(database.write<int>([&](WriteContext& context) {
            EntitySyncMetaRepository(database, clock)
                .upsertMetadata(context, SyncEntityType::dialog, dialogId, QStringLiteral("account-1"), 3);
            recorder.recordMutation(context,
                                    {.entityType = SyncEntityType::dialog,
                                     .entityId = createdDialogId,
                                     .operation = PendingMutationOperation::create,
                                     .changedFields = nlohmann::ordered_json{{"id", createdDialogId.toStdString()}}});
            return 0;
        }));
    }

    void open(const QString& id)
    {
        if (editor->session().context() && editor->session().context()->dialogId == id) {
            return;
        }
        runToCompletion(editor->openDialogForEditing(DialogId(id)));
        conversationId = editor->session().context()->conversationId;
        baseText = editor->session().composer().text();
    }

    // A prompt of the open prompt's task that no benchmark opens.
    QString anotherPromptOfTheTask()
    {
        const std::optional<SqlValue> id =
            runToCompletion(database.read<std::optional<SqlValue>>([this](SqliteConnection& connection) {
                return connection.queryScalar(
                    QStringLiteral("SELECT id FROM dialogs WHERE conversation_id = ? AND id NOT IN (?, ?) LIMIT 1"),
                    {conversationId, dialogId, createdDialogId});
            }));
        return std::get<QString>(id.value());
    }

    static testing::GeneratedLibrary generateTimed(AppDatabase& database)
    {
        QElapsedTimer timer;
        timer.start();
        const int tasks = std::max(1, bench::requestedDialogs() / kDialogsPerTask);
        const testing::GeneratedLibrary library =
            testing::LibraryGenerator(database).generate({.projects = std::max(1, tasks / kTasksPerProject),
                                                          .conversationsPerProject = std::min(tasks, kTasksPerProject),
                                                          .dialogsPerConversation = kDialogsPerTask});
        std::fprintf(stderr, "generated %lld prompts in %.1f s\n", qint64(library.dialogIds.size()),
                     timer.elapsed() / 1000.0);
        return library;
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
    QTemporaryDir preferencesDirectory;
    JsonFilePreferenceStore preferences{preferencesDirectory.filePath(QStringLiteral("preferences.json"))};
    StorageScope storage;
    AppDatabase& database;
    testing::GeneratedLibrary library;
    // Known to the server at version 3.
    QString dialogId;
    // Its create still queued.
    QString createdDialogId;
    // The prompt whose draft the autosave's bare side writes. Not the open prompt: the editor
    // follows that one's row and takes a write it did not make for a change made elsewhere, opening
    // the prompt again as stored, which would land in whichever side's wait ran next.
    QString bareDialogId;
    WorkspaceScope workspace;
    ConversationEditorService* editor;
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
    b.open(b.dialogId);
    const QString conversationId = b.conversationId;
    // The rows the bare side's two updates changed (the draft and the preview).
    qint64 bareRows = 0;
    bench::PairedTiming timing(
        state, {{"bare",
                 [&] {
                     const QString text = QStringLiteral("%1 bare %2").arg(b.baseText).arg(++b.edits);
                     const qint64 now = b.clock.nowMs();
                     bareRows = runToCompletion(b.database.write<int>([&](WriteContext& context) {
                         SqliteConnection& connection = context.connection();
                         const int drafts = connection.execute(
                             QStringLiteral("UPDATE dialogs SET draft_text = ?, updated_at = ? WHERE id = ?"),
                             {text, now, b.bareDialogId});
                         benchmark::DoNotOptimize(connection.queryScalar(
                             QStringLiteral("SELECT c.preview_text FROM conversations c WHERE c.id = ? LIMIT 1"),
                             {conversationId}));
                         return drafts + connection.execute(
                                             QStringLiteral("UPDATE conversations SET preview_text = ? WHERE id = ?"),
                                             {text.left(160), conversationId});
                     }));
                 }},
                {"editor", [&] {
                     b.typeNext();
                     runToCompletion(b.editor->autosave().flush());
                 }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["bare_rows"] = static_cast<double>(bareRows);
}
BENCHMARK(BM_AutosavePass)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Which prompt a checkpoint benchmark edits.
enum class SyncHistory { knownVersion, queuedCreate };

const QString& promptWith(Bench& b, SyncHistory history)
{
    return history == SyncHistory::knownVersion ? b.dialogId : b.createdDialogId;
}

// One keystroke and its autosave: where the checkpoint's timer starts.
void typeAndFlush(Bench& b)
{
    b.typeNext();
    runToCompletion(b.editor->autosave().flush());
}

// What the editor's timers fire 2 s after a write, awaited to its end.
void checkpointAfterTwoSeconds(Bench& b)
{
    b.timers.advance(2000);
    runToCompletion(b.editor->waitForBackgroundWork());
}

// The checkpoint after a keystroke's autosave (side "editor"; the keystroke and the autosave go
// before its timing), next to the statements it comes down to (side "bare"): the reads the
// recording makes, the merge of the change into the prompt's pending row (its update, or its
// create), the metadata update, and the index row's delete and insert.
void BM_SyncCheckpoint(benchmark::State& state, SyncHistory history)
{
    Bench& b = bench();
    const QString dialogId = promptWith(b, history);
    b.open(dialogId);
    // A prompt known to the server has no pending update before its first checkpoint; with one
    // recorded here both sides meet the same outbox from the first iteration.
    typeAndFlush(b);
    checkpointAfterTwoSeconds(b);
    const QString payload = QStringLiteral("{\"draftText\":\"%1\",\"updatedAt\":%2,\"completedAt\":null,"
                                           "\"reopenedAt\":null}")
                                .arg(b.baseText.left(200).toHtmlEscaped())
                                .arg(b.clock.nowMs());
    // The pending rows the bare side found for the prompt: with none, its merge would update nothing.
    qint64 bareRows = 0;
    bench::PairedTiming timing(
        state,
        {{"bare",
          [&] {
              const qint64 now = b.clock.nowMs();
              bareRows = runToCompletion(b.database.write<int>([&](WriteContext& context) {
                  SqliteConnection& connection = context.connection();
                  benchmark::DoNotOptimize(
                      connection.query(QStringLiteral("SELECT * FROM dialogs WHERE id = ?"), {dialogId}));
                  const SqlRows pending = connection.query(
                      QStringLiteral(
                          "SELECT client_mutation_id FROM pending_mutations WHERE entity_type = 'dialog' AND "
                          "entity_id = ? AND status <> 'failed' ORDER BY local_enqueue_seq"),
                      {dialogId});
                  benchmark::DoNotOptimize(connection.query(
                      QStringLiteral(
                          "SELECT * FROM dialog_versions WHERE dialog_id = ? ORDER BY version_number DESC LIMIT 1"),
                      {dialogId}));
                  benchmark::DoNotOptimize(connection.query(
                      QStringLiteral("SELECT * FROM entity_sync_meta WHERE entity_type = 'dialog' AND entity_id = ?"),
                      {dialogId}));
                  connection.execute(
                      QStringLiteral("UPDATE pending_mutations SET changed_fields_json = ?, updated_at = ? "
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
                                     "conversation_title, project_name) SELECT ?, d.id, d.conversation_id, "
                                     "d.draft_text, '', COALESCE(c.title, ''), p.name FROM dialogs d JOIN "
                                     "conversations c ON c.id = d.conversation_id JOIN projects p ON p.id = "
                                     "c.project_id WHERE d.id = ?"),
                      {rowId, dialogId});
                  return static_cast<int>(pending.size());
              }));
          }},
         {"editor", [&b] { checkpointAfterTwoSeconds(b); }, [&b] { typeAndFlush(b); }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["bare_rows"] = static_cast<double>(bareRows);
}
BENCHMARK_CAPTURE(BM_SyncCheckpoint, knownVersion, SyncHistory::knownVersion)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SyncCheckpoint, queuedCreate, SyncHistory::queuedCreate)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

const bench::BenchmarkRatio autosaveRatio{"one autosave pass", "BM_AutosavePass", "editor", 1.5};
const bench::BenchmarkRatio knownVersionCheckpointRatio{"sync checkpoint, prompt known to the server",
                                                        "BM_SyncCheckpoint/knownVersion", "editor", 2.0};
const bench::BenchmarkRatio queuedCreateCheckpointRatio{"sync checkpoint, prompt with a queued create",
                                                        "BM_SyncCheckpoint/queuedCreate", "editor", 2.0};

} // namespace
} // namespace quillory
