// A first pull of a whole library from the test server's feed, apply only: the loopback sync
// server's library is filled beforehand with the creates another device pushed (tasks in projects
// of 40, QUILLORY_BENCH_DIALOGS prompts, 100,000 by default, ten to a task, with plausible text),
// and its answers to every pull request (pages of 200) are read into records before the timing,
// so that no HTTP and no JSON parsing is measured.
//
//   BM_FirstPullApply        LocalSyncPullService::pullChanges into an empty library: every change
//                            in a transaction of its own on the database worker (the snapshot
//                            applier's decisions, the rows, the task's summary, the prompt's
//                            full-text row, the sync metadata and the cursor), a page reaching
//                            the worker in runs of changes, two at a time. Counters
//                            (bench::GuiStallProbe): guiLongestStallMs, the longest time the GUI
//                            thread's event loop did not turn during the pass by the wall clock
//                            (a precise 1 ms timer ticks on it; the stretch after the last tick
//                            counts); guiLongestBusyMs, the most CPU time the GUI thread spent
//                            within one such gap, which a busy machine does not inflate;
//                            guiFramesMissed, gaps over 16 ms.
//   BM_FirstPullApplyBareSql The same rows with the same transaction boundaries through the sqlite3
//                            C API on the calling thread: per change one transaction inserting the
//                            content row (for a prompt also its full-text row and its task's counts
//                            and preview), the metadata row, and the cursor update.
//   BM_IdleEventLoop         The probe on an idle event loop for 10 s: the gaps the machine itself
//                            causes (a thread that waits wakes late when the host is busy), the
//                            floor under guiLongestStallMs.
//   BM_FirstPullApplyWindow/workspace
//   BM_FirstPullApplyWindow/board
//                            The same pull into the library of the program's window at 1440 x 900,
//                            which holds one task of 2,000 prompts beforehand: the workspace with
//                            every project in the sidebar and that task open in the pane, or the
//                            board on screen. Every list the window shows follows the pull as it
//                            lands (at most once a second, as the pull holds the announcements of
//                            its writes), so the stall counters say whether the window stays smooth.
//
// Run through scripts/bench.sh; a repetition is one whole pull.
#include "app/running_app.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "application/services/sync/local_sync_pull_service.h"
#include "application/workspace/pane/task_pane_content_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/id_generator.h"
#include "core/utils/clock.h"
#include "core/utils/timer_factory.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/network/sync/sync_pull_transport.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/attachment_storage_service.h"
#include "presentation/kanban/conversation_kanban_board.h"
#include "support/library_generator.h"
#include "support/loopback_sync_library.h"
#include "support/prompt_text_generator.h"
#include "support/run_to_completion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "benchmark_ratio.h"
#include "generated_bench_library.h"
#include "gui_stall_probe.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <unordered_map>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;
using testing::runToCompletion;

constexpr int kDialogsPerTask = 10;
constexpr int kTasksPerProject = 40;
constexpr qint64 kPageLimit = 200;
const QString kAccount = QStringLiteral("account-1");

// The server's answers to a first pull, page by page, keyed by the cursor they answer.
struct PreparedFeed {
    std::unordered_map<qint64, SyncPullResponse> pages;
    std::vector<SyncPullChange> changes;
};

Json mutation(qint64 sequence, const char* type, const QString& id, Json fields)
{
    return Json{{"clientMutationId", QStringLiteral("m-%1").arg(sequence).toStdString()},
                {"deviceId", "device-other"},
                {"entityType", type},
                {"entityId", id.toStdString()},
                {"operation", "create"},
                {"changedFields", std::move(fields)},
                {"baseRowVersion", nullptr},
                {"dependencyMutationId", nullptr},
                {"localEnqueueSeq", sequence}};
}

PreparedFeed prepareFeed(int dialogs)
{
    QElapsedTimer timer;
    timer.start();
    testing::PromptTextGenerator text(7);
    testing::LoopbackSyncLibrary server(QStringLiteral("g1"));
    const int tasks = std::max(1, dialogs / kDialogsPerTask);
    Json batch = Json::array();
    qint64 sequence = 0;
    const qint64 at = 1'700'000'000'000;
    const auto flush = [&] {
        server.push(batch, at);
        batch = Json::array();
    };
    for (int task = 0; task < tasks; ++task) {
        const QString projectId = QStringLiteral("project-%1").arg(task / kTasksPerProject);
        if (task % kTasksPerProject == 0) {
            batch.push_back(
                mutation(++sequence, "project", projectId,
                         Json{{"name", text.projectName().toStdString()}, {"createdAt", at}, {"updatedAt", at}}));
        }
        const QString taskId = QStringLiteral("task-%1").arg(task);
        batch.push_back(mutation(++sequence, "conversation", taskId,
                                 Json{{"projectId", projectId.toStdString()},
                                      {"title", text.taskTitle().toStdString()},
                                      {"status", "OPEN"},
                                      {"pinned", false},
                                      {"priority", 3},
                                      {"createdAt", at},
                                      {"updatedAt", at + task}}));
        for (int prompt = 0; prompt < kDialogsPerTask; ++prompt) {
            batch.push_back(mutation(++sequence, "dialog", QStringLiteral("prompt-%1-%2").arg(task).arg(prompt),
                                     Json{{"conversationId", taskId.toStdString()},
                                          {"draftText", text.promptText().toStdString()},
                                          {"status", "OPEN"},
                                          {"sortOrder", prompt + 1},
                                          {"createdAt", at},
                                          {"updatedAt", at + prompt}}));
        }
        if (batch.size() >= 500) {
            flush();
        }
    }
    flush();

    PreparedFeed feed;
    qint64 cursor = 0;
    while (true) {
        SyncPullResponse page = SyncPullResponse::fromJson(server.pull(cursor, kPageLimit));
        const qint64 next = page.nextCommitId;
        const bool more = page.hasMore;
        for (const SyncPullChange& change : page.changes) {
            feed.changes.push_back(change);
        }
        feed.pages.emplace(cursor, std::move(page));
        if (!more || next == cursor) {
            break;
        }
        cursor = next;
    }
    std::fprintf(stderr, "prepared a feed of %zu changes in %lld ms\n", feed.changes.size(),
                 static_cast<long long>(timer.elapsed()));
    return feed;
}

const PreparedFeed& feed()
{
    static const PreparedFeed prepared = prepareFeed(bench::requestedDialogs());
    return prepared;
}

class PreparedFeedTransport final : public SyncPullTransport {
public:
    QCoro::Task<SyncPullResponse> pullChanges(SyncPullRequest request) override
    {
        const auto found = feed().pages.find(request.afterCommitId);
        co_return found != feed().pages.end() ? found->second : SyncPullResponse{{}, request.afterCommitId, false};
    }
};

// An empty library with the account's generation stored, as after binding and before the first pull.
struct EmptyLibrary {
    EmptyLibrary()
        : layout(directory.path())
        , database(std::make_unique<AppDatabase>(layout.databaseFilePath(), SystemClock::shared()))
    {
        SyncStateRepository state(*database, SystemClock::shared());
        runToCompletion(state.upsertSyncState(kAccount, SyncBootstrapState::initialSyncPending, QStringLiteral("g1")));
    }

    QTemporaryDir directory;
    AppStorageLayout layout;
    std::unique_ptr<AppDatabase> database;
};

// The longest stalls over a benchmark's repetitions, reported as its counters.
struct PullStallCounters {
    void add(const bench::GuiStallProbe& stalls)
    {
        longestStallMs = std::max(longestStallMs, stalls.longestStallMs());
        longestBusyMs = std::max(longestBusyMs, stalls.longestBusyMs());
        framesMissed += stalls.framesMissed();
    }

    void report(benchmark::State& state) const
    {
        state.counters["changes"] = static_cast<double>(feed().changes.size());
        state.counters["guiLongestStallMs"] = longestStallMs;
        state.counters["guiLongestBusyMs"] = longestBusyMs;
        state.counters["guiFramesMissed"] = framesMissed;
    }

    double longestStallMs = 0;
    double longestBusyMs = 0;
    int framesMissed = 0;
};

// One timed first pull into `database`, under the stall probe; the services it needs are made
// with the timing paused. The timing runs on entry and on return.
void timedPull(benchmark::State& state, AppDatabase& database, const AppStorageLayout& layout,
               PullStallCounters& counters)
{
    state.PauseTiming();
    IdGenerator ids;
    AttachmentStorageService storage(ids, layout);
    LibraryOperationCoordinator operations;
    LocalDeletePurgeService purge(database, storage, operations, SystemClock::shared(), QtTimerFactory::shared());
    PreparedFeedTransport transport;
    LocalSyncPullService service(database, transport, purge, ids, SystemClock::shared());
    bench::GuiStallProbe stalls;
    state.ResumeTiming();

    stalls.start();
    const LocalSyncPullResult result = runToCompletion(
        service.pullChanges(kAccount, kPageLimit, QStringLiteral("device-this"), QStringLiteral("Bench")));
    stalls.stop();
    benchmark::DoNotOptimize(result.appliedCount);

    state.PauseTiming();
    if (result.appliedCount != static_cast<qint64>(feed().changes.size())) {
        state.SkipWithError("not every change was applied");
    }
    counters.add(stalls);
    state.ResumeTiming();
}

void BM_FirstPullApply(benchmark::State& state)
{
    feed();
    PullStallCounters counters;
    for (auto _ : state) {
        state.PauseTiming();
        auto library = std::make_unique<EmptyLibrary>();
        state.ResumeTiming();
        timedPull(state, *library->database, library->layout, counters);
        state.PauseTiming();
        runToCompletion(library->database->close());
        library.reset();
        state.ResumeTiming();
    }
    counters.report(state);
}
BENCHMARK(BM_FirstPullApply)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A library of one task of 2,000 prompts, bound to the account and waiting for its first pull:
// made once, copied into each repetition's window.
constexpr int kOpenTaskPrompts = 2'000;
constexpr QSize kWindowSize{1440, 900};

struct WindowTemplate {
    WindowTemplate()
    {
        AppDatabase database(file(), SystemClock::shared());
        testing::LibraryShape shape;
        shape.seed = 23;
        shape.projects = 1;
        shape.conversationsPerProject = 0;
        shape.largeConversationDialogs = kOpenTaskPrompts;
        shape.snippets = 0;
        largeTaskId = testing::LibraryGenerator(database).generate(shape).largeConversationId;
        SyncStateRepository state(database, SystemClock::shared());
        runToCompletion(state.upsertSyncState(kAccount, SyncBootstrapState::initialSyncPending, QStringLiteral("g1")));
        runToCompletion(database.close());
    }

    QString file() const { return directory.filePath(QStringLiteral("data.sqlite")); }

    QTemporaryDir directory;
    QString largeTaskId;
};

const WindowTemplate& windowTemplate()
{
    static const WindowTemplate made;
    return made;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

enum class OnScreen { workspace, board };

// The program's window over a copy of the template, showing what the pull is to be watched by.
struct PullWindow {
    explicit PullWindow(OnScreen shown)
        : running([](const QString& preferencesPath) {
            const QString library = QFileInfo(preferencesPath).dir().filePath(QStringLiteral("library"));
            QDir().mkpath(library);
            if (!QFile::copy(windowTemplate().file(), QDir(library).filePath(QStringLiteral("data.sqlite")))) {
                fail("the library could not be copied into the window's storage");
            }
        })
    {
        running.window->resize(kWindowSize);
        app = running.shownWorkspace();
        if (app == nullptr) {
            fail("the workspace did not come up");
        }
        WorkspaceScreenController& controller = app->controller();
        testing::runToCompletion(controller.selectProject(std::nullopt));
        controller.openConversation(windowTemplate().largeTaskId);
        const bool open = QTest::qWaitFor(
            [&] {
                const TaskPaneContentController* pane = controller.paneContent();
                return pane != nullptr && pane->hasPromptList() && pane->promptCount() >= size_t(kOpenTaskPrompts);
            },
            60000);
        if (!open) {
            fail("the task did not open in the pane");
        }
        if (shown == OnScreen::board) {
            controller.openKanbanBoard();
            const bool board = QTest::qWaitFor(
                [&] {
                    const auto* shownBoard =
                        running.window->findChild<ConversationKanbanBoard*>(QStringLiteral("workspaceKanbanBoard"));
                    return shownBoard != nullptr && shownBoard->body() == ConversationKanbanBoardBody::columns;
                },
                60000);
            if (!board) {
                fail("the board did not show its columns");
            }
        }
        running.window->repaint();
        QTest::qWait(500);
    }

    AppDatabase& database() { return app->workspace().storage().database(); }

    testing::RunningApp running;
    WorkspaceScopedApp* app = nullptr;
};

void BM_FirstPullApplyWindow(benchmark::State& state, OnScreen shown)
{
    feed();
    windowTemplate();
    PullStallCounters counters;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<PullWindow>(shown);
        state.ResumeTiming();
        timedPull(state, window->database(), AppStorageLayout(window->running.libraryPath()), counters);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    counters.report(state);
}
BENCHMARK_CAPTURE(BM_FirstPullApplyWindow, workspace, OnScreen::workspace)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FirstPullApplyWindow, board, OnScreen::board)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The machine's own share of the stall: the same probe on an event loop that has nothing to do.
void BM_IdleEventLoop(benchmark::State& state)
{
    double longestStallMs = 0;
    for (auto _ : state) {
        bench::GuiStallProbe stalls;
        QEventLoop loop;
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        stalls.start();
        loop.exec();
        stalls.stop();
        longestStallMs = std::max(longestStallMs, stalls.longestStallMs());
    }
    state.counters["guiLongestStallMs"] = longestStallMs;
}
BENCHMARK(BM_IdleEventLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Runs one statement with its parameters bound in order.
void run(sqlite3_stmt* statement, const std::vector<SqlValue>& parameters)
{
    sqlite3_reset(statement);
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        const int position = static_cast<int>(index) + 1;
        const SqlValue& value = parameters[index];
        if (const auto* integer = std::get_if<qint64>(&value)) {
            sqlite3_bind_int64(statement, position, *integer);
        } else if (const auto* text = std::get_if<QString>(&value)) {
            const QByteArray bytes = text->toUtf8();
            sqlite3_bind_text(statement, position, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(statement, position);
        }
    }
    sqlite3_step(statement);
}

QString text(const Json& snapshot, const char* key)
{
    return QString::fromStdString(snapshot.at(key).get<std::string>());
}

void BM_FirstPullApplyBareSql(benchmark::State& state)
{
    feed();
    for (auto _ : state) {
        state.PauseTiming();
        auto library = std::make_unique<EmptyLibrary>();
        const QString path = library->layout.databaseFilePath();
        runToCompletion(library->database->close());
        sqlite3* handle = nullptr;
        sqlite3_open(path.toUtf8().constData(), &handle);
        sqlite3_exec(handle,
                     "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
                     "PRAGMA foreign_keys = ON;",
                     nullptr, nullptr, nullptr);
        const auto prepare = [handle](const char* sql) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
            return statement;
        };
        sqlite3_stmt* begin = prepare("BEGIN IMMEDIATE");
        sqlite3_stmt* commit = prepare("COMMIT");
        sqlite3_stmt* project = prepare("INSERT INTO projects (id, name, normalized_name, created_at, updated_at) "
                                        "VALUES (?, ?, lower(?), ?, ?)");
        sqlite3_stmt* task = prepare(
            "INSERT INTO conversations (id, project_id, title, status, derived_title, pinned, priority, created_at, "
            "updated_at, last_activity_at) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?)");
        sqlite3_stmt* prompt = prepare("INSERT INTO dialogs (id, conversation_id, status, draft_text, "
                                       "plain_text_search_body, sort_order, created_at, updated_at) VALUES (?, ?, ?, "
                                       "?, ?, ?, ?, ?)");
        sqlite3_stmt* index =
            prepare("INSERT INTO dialog_fts (dialog_id, conversation_id, body, tags, conversation_title, "
                    "project_name) SELECT ?, c.id, ?, '', c.title, p.name FROM conversations c JOIN "
                    "projects p ON p.id = c.project_id WHERE c.id = ?");
        sqlite3_stmt* summary = prepare("UPDATE conversations SET dialog_count = dialog_count + 1, open_dialog_count = "
                                        "open_dialog_count + 1, preview_text = ? WHERE id = ?");
        sqlite3_stmt* meta = prepare("INSERT INTO entity_sync_meta (entity_type, entity_id, account_id, "
                                     "last_known_server_row_version, dirty, pending_delete, updated_at) VALUES (?, "
                                     "?, ?, ?, 0, 0, ?)");
        sqlite3_stmt* cursor = prepare("UPDATE sync_state SET last_applied_commit_id = ?, updated_at = ? WHERE "
                                       "account_id = ?");
        state.ResumeTiming();

        for (const SyncPullChange& change : feed().changes) {
            const Json& snapshot = change.snapshot;
            run(begin, {});
            const qint64 createdAt = snapshot.at("createdAt").get<qint64>();
            const qint64 updatedAt = snapshot.at("updatedAt").get<qint64>();
            if (change.entityType == SyncEntityType::project) {
                const QString name = text(snapshot, "name");
                run(project, {change.entityId, name, name, createdAt, updatedAt});
            } else if (change.entityType == SyncEntityType::conversation) {
                const QString title = text(snapshot, "title");
                run(task, {change.entityId, text(snapshot, "projectId"), title, text(snapshot, "status"), title,
                           snapshot.at("priority").get<qint64>(), createdAt, updatedAt, updatedAt});
            } else {
                const QString draft = text(snapshot, "draftText");
                const QString conversationId = text(snapshot, "conversationId");
                run(prompt, {change.entityId, conversationId, text(snapshot, "status"), draft, draft,
                             snapshot.at("sortOrder").get<qint64>(), createdAt, updatedAt});
                run(index, {change.entityId, draft, conversationId});
                run(summary, {draft.left(160), conversationId});
            }
            run(meta, {change.rawEntityType, change.entityId, kAccount, change.rowVersion, updatedAt});
            run(cursor, {change.commitId, updatedAt, kAccount});
            run(commit, {});
        }

        state.PauseTiming();
        for (sqlite3_stmt* statement : {begin, commit, project, task, prompt, index, summary, meta, cursor}) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(handle);
        library.reset();
        state.ResumeTiming();
    }
    state.counters["changes"] = static_cast<double>(feed().changes.size());
}
BENCHMARK(BM_FirstPullApplyBareSql)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

const bench::BenchmarkRatio firstPull{"first pull, apply only", "BM_FirstPullApply", "BM_FirstPullApplyBareSql", 1.5};
const bench::BenchmarkRatio firstPullWorkspace{"first pull, workspace on screen", "BM_FirstPullApplyWindow/workspace",
                                               "BM_FirstPullApplyBareSql", 1.5};
const bench::BenchmarkRatio firstPullBoard{"first pull, board on screen", "BM_FirstPullApplyWindow/board",
                                           "BM_FirstPullApplyBareSql", 1.5};

} // namespace
} // namespace quillory
