// A first pull of a whole library from the test server's feed: the loopback sync server's library
// is filled beforehand with the creates another device pushed (tasks in projects of 40,
// QUILLORY_BENCH_DIALOGS prompts, 100,000 by default, ten to a task, with plausible text), and its
// answers to every pull request (pages of 200) are read into records before the timing, so that no
// HTTP and no JSON parsing is measured.
//
//   BM_FirstPullApply        Four whole pulls per iteration, each into a fresh empty library made
//                            before its clock starts, timed back to back (the first changing from
//                            one repetition to the next), each side's ratio taken to the bare one:
//     bare                   The floor: the same rows with the same transaction boundaries through
//                            the sqlite3 C API on the calling thread, per change one transaction
//                            inserting the content row (for a prompt also its full-text row and its
//                            task's counts and preview), the metadata row, and the cursor update.
//                            bare_rows counts the changes whose every statement went through.
//     apply                  LocalSyncPullService::pullChanges into an empty library: every change
//                            in a transaction of its own on the database worker (the snapshot
//                            applier's decisions, the rows, the task's summary, the prompt's
//                            full-text row, the sync metadata and the cursor), a page reaching
//                            the worker in runs of changes, two at a time.
//     workspace, board       The same pull into the library of the program's window at 1440 x 900,
//                            which holds one task of 2,000 prompts beforehand: the workspace with
//                            every project in the sidebar and that task open in the pane, or the
//                            board on screen. Every list the window shows follows the pull as it
//                            lands (at most once a second, as the pull holds the announcements of
//                            its writes), so the stall counters say whether the window stays smooth.
//                            One window at a time: each is closed when its pull ends.
//                            Counters of the program's sides, each named after its side (apply_,
//                            workspace_, board_; bench::GuiStallProbe): _rows, the changes it
//                            applied; _guiLongestStallMs, the longest time the GUI thread's event
//                            loop did not turn during the pass by the wall clock (a precise 1 ms
//                            timer ticks on it; the stretch after the last tick counts);
//                            _guiLongestBusyMs, the most CPU time the GUI thread spent within one
//                            such gap, which a busy machine does not inflate; _guiFramesMissed,
//                            gaps over 16 ms.
//   BM_IdleEventLoop         The probe on an idle event loop for 10 s: the gaps the machine itself
//                            causes (a thread that waits wakes late when the host is busy), the
//                            floor under the sides' _guiLongestStallMs.
//
// Run through scripts/bench.sh; an iteration is one whole pull of each side.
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
#include "paired_timing.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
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

// What one side's pulls came to over a benchmark's iterations (the longest stalls among them),
// reported as counters named after the side.
class PullSideCounters {
public:
    explicit PullSideCounters(std::string side)
        : side_(std::move(side))
    {
    }

    void add(const bench::GuiStallProbe& stalls, qint64 applied)
    {
        applied_ = applied;
        longestStallMs_ = std::max(longestStallMs_, stalls.longestStallMs());
        longestBusyMs_ = std::max(longestBusyMs_, stalls.longestBusyMs());
        framesMissed_ += stalls.framesMissed();
    }

    void report(benchmark::State& state) const
    {
        state.counters[side_ + "_rows"] = static_cast<double>(applied_);
        state.counters[side_ + "_guiLongestStallMs"] = longestStallMs_;
        state.counters[side_ + "_guiLongestBusyMs"] = longestBusyMs_;
        state.counters[side_ + "_guiFramesMissed"] = framesMissed_;
    }

private:
    std::string side_;
    qint64 applied_ = 0;
    double longestStallMs_ = 0;
    double longestBusyMs_ = 0;
    int framesMissed_ = 0;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One first pull into `database` under the stall probe, answering its seconds. The services it
// needs are made before the clock starts; the side's own teardown after it returns stays untimed.
double timedPull(benchmark::State& state, AppDatabase& database, const AppStorageLayout& layout,
                 PullSideCounters& counters)
{
    IdGenerator ids;
    AttachmentStorageService storage(ids, layout);
    LibraryOperationCoordinator operations;
    LocalDeletePurgeService purge(database, storage, operations, SystemClock::shared(), QtTimerFactory::shared());
    PreparedFeedTransport transport;
    LocalSyncPullService service(database, transport, purge, ids, SystemClock::shared());
    bench::GuiStallProbe stalls;

    const auto start = std::chrono::steady_clock::now();
    stalls.start();
    const LocalSyncPullResult result = runToCompletion(
        service.pullChanges(kAccount, kPageLimit, QStringLiteral("device-this"), QStringLiteral("Bench")));
    stalls.stop();
    const double seconds = secondsSince(start);
    benchmark::DoNotOptimize(result.appliedCount);

    if (result.appliedCount != static_cast<qint64>(feed().changes.size())) {
        state.SkipWithError("not every change was applied");
    }
    counters.add(stalls, result.appliedCount);
    return seconds;
}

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

// Runs one statement with its parameters bound in order; answers whether it ran to its end.
bool run(sqlite3_stmt* statement, const std::vector<SqlValue>& parameters)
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
    return sqlite3_step(statement) == SQLITE_DONE;
}

QString text(const Json& snapshot, const char* key)
{
    return QString::fromStdString(snapshot.at(key).get<std::string>());
}

// The bare twin's own connection to a fresh empty library, its statements prepared; closed with it.
class BarePull {
public:
    BarePull()
    {
        const QString path = library_.layout.databaseFilePath();
        runToCompletion(library_.database->close());
        sqlite3_open(path.toUtf8().constData(), &handle_);
        sqlite3_exec(handle_,
                     "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
                     "PRAGMA foreign_keys = ON;",
                     nullptr, nullptr, nullptr);
        begin_ = prepare("BEGIN IMMEDIATE");
        commit_ = prepare("COMMIT");
        project_ = prepare("INSERT INTO projects (id, name, normalized_name, created_at, updated_at) "
                           "VALUES (?, ?, lower(?), ?, ?)");
        task_ = prepare(
            "INSERT INTO conversations (id, project_id, title, status, derived_title, pinned, priority, created_at, "
            "updated_at, last_activity_at) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?)");
        prompt_ = prepare("INSERT INTO dialogs (id, conversation_id, status, draft_text, plain_text_search_body, "
                          "sort_order, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        index_ = prepare("INSERT INTO dialog_fts (dialog_id, conversation_id, body, tags, conversation_title, "
                         "project_name) SELECT ?, c.id, ?, '', c.title, p.name FROM conversations c JOIN "
                         "projects p ON p.id = c.project_id WHERE c.id = ?");
        summary_ = prepare("UPDATE conversations SET dialog_count = dialog_count + 1, open_dialog_count = "
                           "open_dialog_count + 1, preview_text = ? WHERE id = ?");
        meta_ = prepare("INSERT INTO entity_sync_meta (entity_type, entity_id, account_id, "
                        "last_known_server_row_version, dirty, pending_delete, updated_at) VALUES (?, ?, ?, ?, 0, 0, "
                        "?)");
        cursor_ = prepare("UPDATE sync_state SET last_applied_commit_id = ?, updated_at = ? WHERE account_id = ?");
    }

    BarePull(const BarePull&) = delete;
    BarePull& operator=(const BarePull&) = delete;

    ~BarePull()
    {
        for (sqlite3_stmt* statement : {begin_, commit_, project_, task_, prompt_, index_, summary_, meta_, cursor_}) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(handle_);
    }

    // Writes every change of the feed; answers how many had every statement run to its end (a
    // statement that no longer fits the schema does not prepare, and its changes count not).
    qint64 apply()
    {
        qint64 written = 0;
        for (const SyncPullChange& change : feed().changes) {
            const Json& snapshot = change.snapshot;
            bool done = run(begin_, {});
            const qint64 createdAt = snapshot.at("createdAt").get<qint64>();
            const qint64 updatedAt = snapshot.at("updatedAt").get<qint64>();
            if (change.entityType == SyncEntityType::project) {
                const QString name = text(snapshot, "name");
                done = run(project_, {change.entityId, name, name, createdAt, updatedAt}) && done;
            } else if (change.entityType == SyncEntityType::conversation) {
                const QString title = text(snapshot, "title");
                done = run(task_, {change.entityId, text(snapshot, "projectId"), title, text(snapshot, "status"), title,
                                   snapshot.at("priority").get<qint64>(), createdAt, updatedAt, updatedAt}) &&
                       done;
            } else {
                const QString draft = text(snapshot, "draftText");
                const QString conversationId = text(snapshot, "conversationId");
                done = run(prompt_, {change.entityId, conversationId, text(snapshot, "status"), draft, draft,
                                     snapshot.at("sortOrder").get<qint64>(), createdAt, updatedAt}) &&
                       done;
                done = run(index_, {change.entityId, draft, conversationId}) && done;
                done = run(summary_, {draft.left(160), conversationId}) && done;
            }
            done = run(meta_, {change.rawEntityType, change.entityId, kAccount, change.rowVersion, updatedAt}) && done;
            done = run(cursor_, {change.commitId, updatedAt, kAccount}) && done;
            done = run(commit_, {}) && done;
            written += done ? 1 : 0;
        }
        return written;
    }

private:
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle_, sql, -1, &statement, nullptr);
        return statement;
    }

    EmptyLibrary library_;
    sqlite3* handle_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* project_ = nullptr;
    sqlite3_stmt* task_ = nullptr;
    sqlite3_stmt* prompt_ = nullptr;
    sqlite3_stmt* index_ = nullptr;
    sqlite3_stmt* summary_ = nullptr;
    sqlite3_stmt* meta_ = nullptr;
    sqlite3_stmt* cursor_ = nullptr;
};

// The four pulls of one iteration, each side's library made fresh in its prepare and closed at the
// end of its run, after its clock stopped: no side's library or window is open during another's.
void BM_FirstPullApply(benchmark::State& state)
{
    feed();
    windowTemplate();
    const auto changes = static_cast<qint64>(feed().changes.size());

    std::unique_ptr<BarePull> bare;
    qint64 bareRows = 0;
    std::unique_ptr<EmptyLibrary> library;
    std::unique_ptr<PullWindow> window;
    PullSideCounters apply("apply");
    PullSideCounters workspace("workspace");
    PullSideCounters board("board");

    const auto windowSide = [&state, &window](std::string name, OnScreen shown, PullSideCounters& counters) {
        return bench::PairSide(
            std::move(name),
            [&state, &window, &counters] {
                const double seconds =
                    timedPull(state, window->database(), AppStorageLayout(window->running.libraryPath()), counters);
                window.reset();
                return seconds;
            },
            [&window, shown] { window = std::make_unique<PullWindow>(shown); });
    };
    bench::PairedTiming timing(state, {{"bare",
                                        [&] {
                                            const auto start = std::chrono::steady_clock::now();
                                            bareRows = bare->apply();
                                            const double seconds = secondsSince(start);
                                            bare.reset();
                                            if (bareRows != changes) {
                                                state.SkipWithError("the bare pass did not write every change");
                                            }
                                            return seconds;
                                        },
                                        [&] { bare = std::make_unique<BarePull>(); }},
                                       {"apply",
                                        [&] {
                                            const double seconds =
                                                timedPull(state, *library->database, library->layout, apply);
                                            runToCompletion(library->database->close());
                                            library.reset();
                                            return seconds;
                                        },
                                        [&] { library = std::make_unique<EmptyLibrary>(); }},
                                       windowSide("workspace", OnScreen::workspace, workspace),
                                       windowSide("board", OnScreen::board, board)});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["changes"] = static_cast<double>(changes);
    state.counters["bare_rows"] = static_cast<double>(bareRows);
    apply.report(state);
    workspace.report(state);
    board.report(state);
}
BENCHMARK(BM_FirstPullApply)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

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

const bench::BenchmarkRatio firstPull{"first pull, apply only", "BM_FirstPullApply", "apply", 1.5};
const bench::BenchmarkRatio firstPullWorkspace{"first pull, workspace on screen", "BM_FirstPullApply", "workspace",
                                               1.5};
const bench::BenchmarkRatio firstPullBoard{"first pull, board on screen", "BM_FirstPullApply", "board", 1.5};

} // namespace
} // namespace quillory
