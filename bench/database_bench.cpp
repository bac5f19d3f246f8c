// The typed data layer against the sqlite3 C API, each pair doing the same work on the same
// schema, both sides timed in one loop:
//
//   BM_InsertPrompts   100,000 prompts written in transactions of 1,000, into a fresh library.
//                      Typed: AppDatabase writes with TableOperations<DialogsTable>::insert of a
//                      companion. Raw: one prepared INSERT with the same eight columns, bound and
//                      stepped per row between BEGIN IMMEDIATE and COMMIT. Each side makes its own
//                      library before each run, untimed, and its prompts are counted at the end
//                      (rows, raw_rows).
//   BM_WatchRerun      In a library of 10,000 prompts (100 tasks of 100), one committed edit of a
//                      prompt, then the prompts of its task ordered by sort_order read again and
//                      compared with the last result. Typed: an AppDatabase write, and a QueryWatch
//                      delivering the changed rows on the main thread. Raw: the same UPDATE in a
//                      transaction and the same SELECT decoded into the same row structs. Each side
//                      has a library file of its own.
//
// Both sides start from the same QString data, so the raw side pays for the UTF-8 conversion too.
// Times are wall-clock: the typed side works on the database thread, and a watched re-run crosses
// between the threads twice (the write to the worker; its completion and the re-run's result back,
// which the worker queues behind the write and posts together), which the single-threaded raw side
// never does. After the runs the program prints, for each pair, the median of the iterations'
// typed time / raw time: 1.0 means no cost over raw SQLite, the aim is at most 1.5.
//
// Run through scripts/bench.sh (add --benchmark_filter=Watch etc.). On a loaded machine add
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
#include "core/quillory_error.h"
#include "domain/records/conversations_table.h"
#include "domain/records/dialogs_table.h"
#include "domain/records/projects_table.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "support/manual_clock.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include "bare_sql.h"
#include "benchmark_ratio.h"
#include "paired_timing.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quillory {
namespace {

constexpr qint64 kNowMs = 1'700'000'000'000;
constexpr int kInsertedPrompts = 100'000;
constexpr int kInsertBatch = 1'000;
constexpr int kWatchTasks = 100;
constexpr int kWatchPromptsPerTask = 100;

const QString kProjectId = QStringLiteral("project_bench");

QString taskId(int task)
{
    return QStringLiteral("conversation_%1").arg(task);
}

// What the program holds before it writes a prompt.
struct PromptInput {
    QString id;
    QString conversationId;
    QString text;
    qint64 sortOrder = 0;
};

std::vector<PromptInput> promptInputs(int count, int perTask)
{
    const QString body = QStringLiteral("Summarise the attached meeting notes in five bullet points, keep the action "
                                        "items with their owners and dates, and flag anything left undecided.");
    std::vector<PromptInput> inputs;
    inputs.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        inputs.push_back({QStringLiteral("dialog_%1").arg(index), taskId(index / perTask),
                          QStringLiteral("%1 (%2)").arg(body).arg(index), index % perTask});
    }
    return inputs;
}

DialogsCompanion promptCompanion(const PromptInput& input)
{
    return {
        .id = input.id,
        .conversationId = input.conversationId,
        .status = QStringLiteral("OPEN"),
        .draftText = input.text,
        .plainTextSearchBody = input.text,
        .sortOrder = input.sortOrder,
        .createdAt = kNowMs,
        .updatedAt = kNowMs,
    };
}

// A library file at the current schema with one project and `taskCount` tasks in it, plus the
// prompts in `prompts`. Set up through the typed layer; it is never timed.
void createLibrary(const QString& path, int taskCount, const std::vector<PromptInput>& prompts = {})
{
    SqliteConnection connection(path);
    AppSchema::openingSequence(connection, kNowMs);
    connection.inTransaction([&] {
        TableOperations<ProjectsTable>(connection)
            .insert({
                .id = kProjectId,
                .name = QStringLiteral("Benchmark"),
                .normalizedName = QStringLiteral("benchmark"),
                .createdAt = kNowMs,
                .updatedAt = kNowMs,
            });
        TableOperations<ConversationsTable> tasks(connection);
        for (int task = 0; task < taskCount; ++task) {
            tasks.insert({
                .id = taskId(task),
                .projectId = kProjectId,
                .createdAt = kNowMs,
                .updatedAt = kNowMs,
                .lastActivityAt = kNowMs,
            });
        }
        TableOperations<DialogsTable> dialogs(connection);
        for (const PromptInput& prompt : prompts) {
            dialogs.insert(promptCompanion(prompt));
        }
    });
}

// ---- raw sqlite3 side ----

void check(sqlite3* handle, int result, int expected = SQLITE_OK)
{
    if (result != expected) {
        throw QuilloryError(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
}

class RawStatement {
public:
    RawStatement(sqlite3* handle, const char* sql)
        : handle_(handle)
    {
        check(handle_, sqlite3_prepare_v2(handle_, sql, -1, &statement_, nullptr));
    }
    ~RawStatement() { sqlite3_finalize(statement_); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    sqlite3_stmt* get() const { return statement_; }
    void runToEnd()
    {
        check(handle_, sqlite3_step(statement_), SQLITE_DONE);
        sqlite3_reset(statement_);
    }

private:
    sqlite3* handle_;
    sqlite3_stmt* statement_ = nullptr;
};

// The handle the program would open itself: same file, same pragmas as the typed connection.
class RawDatabase {
public:
    explicit RawDatabase(const QString& path)
    {
        check(handle_, sqlite3_open_v2(QFile::encodeName(path).constData(), &handle_, SQLITE_OPEN_READWRITE, nullptr));
        exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    }
    ~RawDatabase() { sqlite3_close_v2(handle_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    sqlite3* handle() const { return handle_; }
    void exec(const char* sql) { check(handle_, sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr)); }

private:
    sqlite3* handle_ = nullptr;
};

void bindText(sqlite3* handle, sqlite3_stmt* statement, int index, const QByteArray& utf8)
{
    check(handle, sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_STATIC));
}

QString columnText(sqlite3_stmt* statement, int index)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, index)),
                             sqlite3_column_bytes(statement, index));
}

std::optional<qint64> columnOptionalInteger(sqlite3_stmt* statement, int index)
{
    if (sqlite3_column_type(statement, index) == SQLITE_NULL) {
        return std::nullopt;
    }
    return sqlite3_column_int64(statement, index);
}

// ---- inserting prompts ----

// The library of one side's insert run, made anew before each (the last run's closed and removed
// first), so that every run starts from the same empty list of prompts.
template <typename Database> struct InsertLibrary {
    template <typename... Arguments> Database& remake(Arguments&... arguments)
    {
        database.reset();
        root = std::make_unique<testing::TemporaryStorageRoot>();
        const QString path = root->filePath(QStringLiteral("data.sqlite"));
        createLibrary(path, kInsertedPrompts / kInsertBatch);
        database = std::make_unique<Database>(path, arguments...);
        return *database;
    }

    std::unique_ptr<testing::TemporaryStorageRoot> root;
    std::unique_ptr<Database> database;
};

qint64 storedPrompts(sqlite3* handle)
{
    return bench::stepEveryColumn(handle, QStringLiteral("SELECT \"id\" FROM \"dialogs\""));
}

void insertTyped(AppDatabase& database, const std::vector<PromptInput>& inputs)
{
    for (int start = 0; start < kInsertedPrompts; start += kInsertBatch) {
        testing::runToCompletion(database.write<void>([&inputs, start](WriteContext& context) {
            TableOperations<DialogsTable> dialogs(context.connection());
            for (int index = start; index < start + kInsertBatch; ++index) {
                dialogs.insert(promptCompanion(inputs[static_cast<std::size_t>(index)]));
            }
            context.noteChange(DialogsTable::spec().sqlName(), TableChangeKind::insert);
        }));
    }
}

void insertRaw(RawDatabase& database, const std::vector<PromptInput>& inputs)
{
    sqlite3* handle = database.handle();
    RawStatement insert(handle, "INSERT INTO \"dialogs\" (\"id\", \"conversation_id\", \"status\", \"draft_text\", "
                                "\"plain_text_search_body\", \"sort_order\", \"created_at\", \"updated_at\") "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* statement = insert.get();
    const QByteArray open = QByteArrayLiteral("OPEN");
    for (int start = 0; start < kInsertedPrompts; start += kInsertBatch) {
        database.exec("BEGIN IMMEDIATE;");
        for (int index = start; index < start + kInsertBatch; ++index) {
            const PromptInput& input = inputs[static_cast<std::size_t>(index)];
            const QByteArray id = input.id.toUtf8();
            const QByteArray conversationId = input.conversationId.toUtf8();
            const QByteArray text = input.text.toUtf8();
            bindText(handle, statement, 1, id);
            bindText(handle, statement, 2, conversationId);
            bindText(handle, statement, 3, open);
            bindText(handle, statement, 4, text);
            bindText(handle, statement, 5, text);
            check(handle, sqlite3_bind_int64(statement, 6, input.sortOrder));
            check(handle, sqlite3_bind_int64(statement, 7, kNowMs));
            check(handle, sqlite3_bind_int64(statement, 8, kNowMs));
            insert.runToEnd();
        }
        database.exec("COMMIT;");
    }
}

void BM_InsertPrompts(benchmark::State& state)
{
    const std::vector<PromptInput> inputs = promptInputs(kInsertedPrompts, kInsertBatch);
    testing::ManualClock clock(kNowMs);
    InsertLibrary<RawDatabase> raw;
    InsertLibrary<AppDatabase> typed;
    bench::PairedTiming timing(state,
                               {{"raw", [&] { insertRaw(*raw.database, inputs); }, [&] { raw.remake(); }},
                                {"typed", [&] { insertTyped(*typed.database, inputs); },
                                 [&] {
                                     // Its worker started, as the program's is before it writes.
                                     testing::runToCompletion(typed.remake(clock).read<void>([](SqliteConnection&) {}));
                                 }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    if (!raw.database || !typed.database) {
        return;
    }
    // What the last run of each side left: a side that lost prompts did not do the work it was timed for.
    const qint64 rows = testing::runToCompletion(
        typed.database->read<qint64>([](SqliteConnection& connection) { return storedPrompts(connection.handle()); }));
    const qint64 rawRows = storedPrompts(raw.database->handle());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["raw_rows"] = static_cast<double>(rawRows);
    if (rows != kInsertedPrompts || rawRows != kInsertedPrompts) {
        state.SkipWithError("a side did not store every prompt");
    }
}

// ---- a watched list after a write ----

const int kWatchedTask = 0;

QString editedText(qint64 edit)
{
    return QStringLiteral("Edited draft number %1, long enough to look like a real prompt being typed.").arg(edit);
}

QString editedPromptId(qint64 edit)
{
    return QStringLiteral("dialog_%1").arg(kWatchedTask * kWatchPromptsPerTask + edit % kWatchPromptsPerTask);
}

QCoro::Task<> editPrompt(AppDatabase& database, qint64 edit, std::exception_ptr& failure)
{
    try {
        co_await database.write<void>([edit](WriteContext& context) {
            TableOperations<DialogsTable>(context.connection())
                .updateByKey({editedPromptId(edit)}, {
                                                         .draftText = editedText(edit),
                                                         .plainTextSearchBody = editedText(edit),
                                                         .updatedAt = kNowMs + edit,
                                                     });
            context.noteChange(DialogsTable::spec().sqlName(), TableChangeKind::update);
        });
    } catch (...) {
        failure = std::current_exception();
    }
}

void waitForDeliveries(const qint64& delivered, qint64 count)
{
    while (delivered < count) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// The library a side of the watched edit works in, made in `root`; not timed.
QString watchLibrary(const testing::TemporaryStorageRoot& root)
{
    const QString path = root.filePath(QStringLiteral("data.sqlite"));
    createLibrary(path, kWatchTasks, promptInputs(kWatchTasks * kWatchPromptsPerTask, kWatchPromptsPerTask));
    return path;
}

// The typed side: each edit written through AppDatabase, and awaited until the QueryWatch of the
// task's prompts has delivered the list it read again.
class TypedWatchedEdits {
public:
    TypedWatchedEdits()
        : database_(watchLibrary(root_), clock_)
        , watch_(database_.watch<std::vector<Dialog>>(
              {DialogsTable::spec().sqlName()},
              [](SqliteConnection& connection) {
                  return TableOperations<DialogsTable>(connection)
                      .select(QStringLiteral("\"conversation_id\" = ?"), {taskId(kWatchedTask)},
                              QStringLiteral("\"sort_order\""));
              },
              [this](const std::vector<Dialog>& prompts) {
                  lastSize_ = prompts.size();
                  ++delivered_;
              }))
    {
        waitForDeliveries(delivered_, 1);
    }

    // False when the write failed.
    bool edit()
    {
        ++edit_;
        // Awaited the way a view model awaits it, with the event loop running; not through a
        // nested loop per write.
        std::exception_ptr failure;
        const QCoro::Task<> write = editPrompt(database_, edit_, failure);
        while ((delivered_ <= edit_ || !write.isReady()) && !failure) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return !failure;
    }

    std::size_t listSize() const { return lastSize_; }

private:
    testing::TemporaryStorageRoot root_;
    testing::ManualClock clock_{kNowMs};
    AppDatabase database_;
    qint64 delivered_ = 0;
    std::size_t lastSize_ = 0;
    qint64 edit_ = 0;
    std::unique_ptr<QueryWatch<std::vector<Dialog>>> watch_;
};

// The raw side: the same edit and re-run on a handle of its own, the result compared with the last.
class RawWatchedEdits {
public:
    RawWatchedEdits()
        : database_(watchLibrary(root_))
        , update_(database_.handle(), "UPDATE \"dialogs\" SET \"draft_text\" = ?, \"plain_text_search_body\" = ?, "
                                      "\"updated_at\" = ? WHERE \"id\" = ?")
        , select_(database_.handle(), "SELECT \"id\", \"conversation_id\", \"status\", \"current_version_number\", "
                                      "\"draft_text\", \"plain_text_search_body\", \"sort_order\", \"created_at\", "
                                      "\"updated_at\", \"completed_at\", \"reopened_at\" FROM \"dialogs\" "
                                      "WHERE \"conversation_id\" = ? ORDER BY \"sort_order\"")
        , watchedTask_(taskId(kWatchedTask).toUtf8())
        , last_(rerun())
    {
    }

    void edit()
    {
        sqlite3* handle = database_.handle();
        ++edit_;
        const QByteArray text = editedText(edit_).toUtf8();
        const QByteArray id = editedPromptId(edit_).toUtf8();
        database_.exec("BEGIN IMMEDIATE;");
        bindText(handle, update_.get(), 1, text);
        bindText(handle, update_.get(), 2, text);
        check(handle, sqlite3_bind_int64(update_.get(), 3, kNowMs + edit_));
        bindText(handle, update_.get(), 4, id);
        update_.runToEnd();
        database_.exec("COMMIT;");

        std::vector<Dialog> prompts = rerun();
        if (prompts != last_) {
            last_ = std::move(prompts);
            ++delivered_;
        }
    }

    bool sawEveryEdit() const { return delivered_ == edit_; }
    std::size_t listSize() const { return last_.size(); }

private:
    std::vector<Dialog> rerun()
    {
        sqlite3* handle = database_.handle();
        std::vector<Dialog> prompts;
        sqlite3_stmt* statement = select_.get();
        bindText(handle, statement, 1, watchedTask_);
        int result = SQLITE_OK;
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            prompts.push_back({
                .id = columnText(statement, 0),
                .conversationId = columnText(statement, 1),
                .status = columnText(statement, 2),
                .currentVersionNumber = sqlite3_column_int64(statement, 3),
                .draftText = columnText(statement, 4),
                .plainTextSearchBody = columnText(statement, 5),
                .sortOrder = sqlite3_column_int64(statement, 6),
                .createdAt = sqlite3_column_int64(statement, 7),
                .updatedAt = sqlite3_column_int64(statement, 8),
                .completedAt = columnOptionalInteger(statement, 9),
                .reopenedAt = columnOptionalInteger(statement, 10),
            });
        }
        check(handle, result, SQLITE_DONE);
        sqlite3_reset(statement);
        return prompts;
    }

    testing::TemporaryStorageRoot root_;
    RawDatabase database_;
    RawStatement update_;
    RawStatement select_;
    QByteArray watchedTask_;
    std::vector<Dialog> last_;
    qint64 delivered_ = 0;
    qint64 edit_ = 0;
};

void BM_WatchRerun(benchmark::State& state)
{
    RawWatchedEdits raw;
    TypedWatchedEdits typed;
    bool written = true;
    bench::PairedTiming timing(state, {{"raw", [&] { raw.edit(); }}, {"typed", [&] { written = typed.edit(); }}});
    for (auto _ : state) {
        timing.iterate();
        if (!written) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    timing.report();
    state.counters["rows"] = static_cast<double>(typed.listSize());
    state.counters["raw_rows"] = static_cast<double>(raw.listSize());
    if (!written) {
        return;
    }
    if (typed.listSize() != static_cast<std::size_t>(kWatchPromptsPerTask)) {
        state.SkipWithError("the watched list has the wrong size");
    } else if (!raw.sawEveryEdit() || raw.listSize() != static_cast<std::size_t>(kWatchPromptsPerTask)) {
        state.SkipWithError("the re-run did not see every edit");
    }
}

BENCHMARK(BM_InsertPrompts)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchRerun)->MinTime(1.0)->UseManualTime()->Unit(benchmark::kMicrosecond);

const bench::BenchmarkRatio insertRatio{"inserting prompts", "BM_InsertPrompts", "typed", 1.5};
const bench::BenchmarkRatio watchRatio{"watched query re-run after a write", "BM_WatchRerun", "typed", 1.5};

} // namespace
} // namespace quillory
