#include "infrastructure/database/query_watch.h"

#include "core/quillory_error.h"
#include "infrastructure/database/family_schema.h"
#include "infrastructure/database/sqlite/sqlite_error.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace quillory {
namespace {

using testing::countRows;
using testing::familySchemaSetup;
using testing::runToCompletion;

// A watch on the row count of one table that records every result it is given and how often its
// query ran.
class CountWatch {
public:
    CountWatch(DatabaseConnection& database, const QString& table, const QString& condition = QStringLiteral("1"),
               QueryWatchRepeats repeats = QueryWatchRepeats::suppressed)
        : runs_(std::make_shared<std::atomic<int>>(0))
        , watch_(std::make_unique<QueryWatch<qint64>>(
              database, QSet<QString>{table},
              [runs = runs_, table, condition](SqliteConnection& connection) {
                  ++*runs;
                  return std::get<qint64>(*connection.queryScalar(
                      QStringLiteral("SELECT count(*) FROM %1 WHERE %2;").arg(table, condition)));
              },
              [this](const qint64& count) { results.push_back(count); },
              [this](std::exception_ptr failure) { failures.push_back(failure); }, repeats))
    {
    }

    int runs() const { return *runs_; }
    void stop() { watch_.reset(); }

    std::vector<qint64> results;
    std::vector<std::exception_ptr> failures;

private:
    std::shared_ptr<std::atomic<int>> runs_;
    std::unique_ptr<QueryWatch<qint64>> watch_;
};

class QueryWatchTest : public ::testing::Test {
protected:
    // Every job issued before has finished and every result it sent has been delivered.
    void settle()
    {
        runToCompletion(database_->read<void>([](SqliteConnection&) {}));
    }

    QCoro::Task<> insert(const QString& sql, const QString& table)
    {
        return database_->write<void>([sql, table](WriteContext& context) {
            context.connection().executeScript(sql);
            context.noteChange(table, TableChangeKind::insert);
        });
    }

    testing::TemporaryStorageRoot root_;
    std::unique_ptr<DatabaseConnection> database_ =
        std::make_unique<DatabaseConnection>(root_.filePath(QStringLiteral("data.sqlite")), familySchemaSetup());
};

TEST_F(QueryWatchTest, EmitsTheFirstResultAndThenOnlyChangedResults)
{
    CountWatch watch(*database_, QStringLiteral("others"), QStringLiteral("id > 10"));
    settle();
    EXPECT_EQ(watch.results, std::vector<qint64>{0});

    runToCompletion(insert(QStringLiteral("INSERT INTO others (id) VALUES (1);"), QStringLiteral("others")));
    settle();
    EXPECT_EQ(watch.runs(), 2) << "a change to the table runs the query again";
    EXPECT_EQ(watch.results, std::vector<qint64>{0}) << "an equal result is not emitted";

    runToCompletion(insert(QStringLiteral("INSERT INTO others (id) VALUES (20);"), QStringLiteral("others")));
    settle();
    EXPECT_EQ(watch.results, (std::vector<qint64>{0, 1}));
    EXPECT_TRUE(watch.failures.empty());
}

TEST_F(QueryWatchTest, AWatchAskedForRepeatsDeliversEveryRun)
{
    CountWatch watch(*database_, QStringLiteral("others"), QStringLiteral("id > 10"), QueryWatchRepeats::delivered);
    settle();
    runToCompletion(insert(QStringLiteral("INSERT INTO others (id) VALUES (1);"), QStringLiteral("others")));
    settle();
    EXPECT_EQ(watch.results, (std::vector<qint64>{0, 0}));
}

TEST_F(QueryWatchTest, ADeletedParentNotifiesTheWatchersOfItsCascadesOnly)
{
    runToCompletion(database_->write<void>([](WriteContext& context) {
        context.connection().executeScript(QStringLiteral("INSERT INTO parents (id) VALUES (1);"
                                                          "INSERT INTO children (id, parent_id) VALUES (10, 1);"
                                                          "INSERT INTO grandchildren (id, child_id) VALUES (100, 10);"
                                                          "INSERT INTO others (id) VALUES (5);"));
    }));
    CountWatch children(*database_, QStringLiteral("children"));
    CountWatch grandchildren(*database_, QStringLiteral("grandchildren"));
    CountWatch others(*database_, QStringLiteral("others"));
    settle();

    runToCompletion(database_->write<void>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("DELETE FROM parents WHERE id = 1;"));
        context.noteChange(QStringLiteral("parents"), TableChangeKind::deleted);
    }));
    settle();

    EXPECT_EQ(children.results, (std::vector<qint64>{1, 0}));
    EXPECT_EQ(grandchildren.results, (std::vector<qint64>{1, 0}));
    EXPECT_EQ(others.results, std::vector<qint64>{1});
    EXPECT_EQ(others.runs(), 1) << "an unrelated table's query is not run again";
}

TEST_F(QueryWatchTest, NotificationsWhileARunIsQueuedShareThatRun)
{
    CountWatch watch(*database_, QStringLiteral("others"));
    settle();

    // A job that holds the worker, then three writes queued behind it: the first write's
    // announcement queues the watch's next run behind the other two, whose announcements find it
    // queued. (Writes queued first could run, and their run with them, before the last was queued.)
    QSemaphore release;
    auto holder = database_->read<bool>([&release](SqliteConnection&) { return release.tryAcquire(1, 10000); });
    std::vector<QCoro::Task<>> writes;
    for (int id = 1; id <= 3; ++id) {
        writes.push_back(
            insert(QStringLiteral("INSERT INTO others (id) VALUES (%1);").arg(id), QStringLiteral("others")));
    }
    release.release();
    EXPECT_TRUE(runToCompletion(std::move(holder)));
    for (auto& write : writes) {
        runToCompletion(std::move(write)); // all three announcements have reached the watch
    }
    settle();

    EXPECT_EQ(watch.runs(), 2);
    EXPECT_EQ(watch.results, (std::vector<qint64>{0, 3}));
}

TEST_F(QueryWatchTest, AWriteQueuesTheNextRunOnTheWorkerWithoutWaitingForTheMainThread)
{
    CountWatch watch(*database_, QStringLiteral("others"));
    settle();

    database_->enqueueWrite(
        [](WriteContext& context) {
            context.connection().executeScript(QStringLiteral("INSERT INTO others (id) VALUES (1);"));
            context.noteChange(QStringLiteral("others"), TableChangeKind::insert);
        },
        [](std::exception_ptr) {});
    // The main thread's event loop does not turn while it waits here.
    const QDeadlineTimer deadline(5000);
    while (watch.runs() < 2 && !deadline.hasExpired()) {
        QThread::msleep(1);
    }
    EXPECT_EQ(watch.runs(), 2);
    settle();
    EXPECT_EQ(watch.results, (std::vector<qint64>{0, 1}));
}

// What the main thread hears, and how far the watch had got when it did.
struct Heard {
    QString what;
    int runs = 0;
    std::size_t results = 0;
    bool operator==(const Heard&) const = default;
    friend void PrintTo(const Heard& heard, std::ostream* out)
    {
        *out << heard.what.toStdString() << " after " << heard.runs << " runs and " << heard.results << " results";
    }
};

TEST_F(QueryWatchTest, AWritesCompletionComesAfterTheRunItCausedAndBeforeThatRunsResult)
{
    CountWatch watch(*database_, QStringLiteral("others"));
    settle();

    // A slow job queued from inside the write lies between its commit and the watch's re-run, which
    // the commit queues: a completion sent at once would arrive before the re-run had run.
    std::vector<Heard> heard;
    database_->enqueueWrite(
        [this](WriteContext& context) {
            context.connection().executeScript(QStringLiteral("INSERT INTO others (id) VALUES (1);"));
            context.noteChange(QStringLiteral("others"), TableChangeKind::insert);
            database_->enqueueFromWorker([](SqliteConnection&) { QThread::msleep(100); }, {});
        },
        [&](std::exception_ptr) {
            heard.push_back({QStringLiteral("write"), watch.runs(), watch.results.size()});
        });
    // Heard before anything else is queued: a job of the main thread's would send it on.
    const QDeadlineTimer deadline(5000);
    while (heard.empty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    settle();

    // One wake of the main thread for both: the completion waited for the runs on the worker.
    EXPECT_EQ(heard, (std::vector<Heard>{{QStringLiteral("write"), 2, 1}}));
    EXPECT_EQ(watch.results, (std::vector<qint64>{0, 1}));
}

TEST_F(QueryWatchTest, ACompletionIsNotHeldBehindAJobTheMainThreadQueuedAfterIt)
{
    CountWatch watch(*database_, QStringLiteral("others"));
    settle();

    // The write and a read that holds the worker are queued behind a job that holds it first, so
    // the write's re-run is queued behind the read.
    QSemaphore go;
    QSemaphore readHolds;
    QSemaphore releaseRead;
    auto first = database_->read<bool>([&go](SqliteConnection&) { return go.tryAcquire(1, 10000); });
    std::vector<Heard> heard;
    const auto hear = [&](const QString& what) {
        return [&heard, &watch, what](std::exception_ptr) {
            heard.push_back({what, watch.runs(), watch.results.size()});
        };
    };
    database_->enqueueWrite(
        [](WriteContext& context) {
            context.connection().executeScript(QStringLiteral("INSERT INTO others (id) VALUES (1);"));
            context.noteChange(QStringLiteral("others"), TableChangeKind::insert);
        },
        hear(QStringLiteral("write")));
    database_->enqueue(
        [&readHolds, &releaseRead](SqliteConnection&) {
            readHolds.release();
            releaseRead.tryAcquire(1, 10000);
        },
        hear(QStringLiteral("read")));
    go.release();
    EXPECT_TRUE(runToCompletion(std::move(first)));
    ASSERT_TRUE(readHolds.tryAcquire(1, 5000));

    // The write's completion is on its way while the read still holds the worker and the re-run waits.
    const QDeadlineTimer deadline(5000);
    while (heard.empty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    releaseRead.release();
    settle();

    EXPECT_EQ(heard, (std::vector<Heard>{{QStringLiteral("write"), 1, 1}, {QStringLiteral("read"), 2, 1}}));
    EXPECT_EQ(watch.results, (std::vector<qint64>{0, 1}));
}

// A watch that reads its list in two steps: the first run's result is on the main thread while
// the second run is still reading, not held until it has run.
TEST_F(QueryWatchTest, AWatchThatRunsAgainAtOnceHandsOnItsFirstResultMeanwhile)
{
    QSemaphore firstHeard;
    std::atomic<int> runs = 0;
    std::atomic<bool> secondSawTheFirstHeard = false;
    std::vector<int> results;
    QueryWatch<int> watch(
        *database_, QSet<QString>{QStringLiteral("others")},
        [&](SqliteConnection&) {
            const int run = ++runs;
            if (run == 2) {
                secondSawTheFirstHeard = firstHeard.tryAcquire(1, 5000);
            }
            return run;
        },
        [&](const int& run) {
            results.push_back(run);
            if (run == 1) {
                firstHeard.release();
            }
        },
        {}, QueryWatchRepeats::delivered, {}, [&runs] { return runs == 1; });
    const QDeadlineTimer deadline(10000);
    while (results.size() < 2 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    settle();

    EXPECT_EQ(results, (std::vector<int>{1, 2}));
    EXPECT_TRUE(secondSawTheFirstHeard);
    EXPECT_EQ(runs, 2);
}

TEST_F(QueryWatchTest, WritesUnderAnAnnouncementHoldRunAWatchOnceWhenTheHoldGoes)
{
    CountWatch others(*database_, QStringLiteral("others"));
    CountWatch parents(*database_, QStringLiteral("parents"));
    settle();
    QSignalSpy announced(database_.get(), &DatabaseConnection::tablesChanged);
    {
        const auto hold = database_->holdAnnouncements();
        // A second hold inside the first changes nothing when it goes.
        const auto inner = database_->holdAnnouncements();
        for (int id = 1; id <= 3; ++id) {
            runToCompletion(insert(QStringLiteral("INSERT INTO others (id) VALUES (%1);").arg(id), "others"));
        }
        runToCompletion(insert(QStringLiteral("INSERT INTO parents (id) VALUES (1);"), "parents"));
        settle();
        EXPECT_EQ(announced.count(), 0);
        EXPECT_EQ(others.runs(), 1);
        EXPECT_EQ(parents.runs(), 1);
    }
    settle();
    settle();
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).value<QSet<QString>>(),
              (QSet<QString>{QStringLiteral("others"), QStringLiteral("parents")}));
    EXPECT_EQ(others.runs(), 2);
    EXPECT_EQ(others.results, (std::vector<qint64>{0, 3}));
    EXPECT_EQ(parents.results, (std::vector<qint64>{0, 1}));

    // Without a hold every write is announced again.
    runToCompletion(insert(QStringLiteral("INSERT INTO others (id) VALUES (4);"), "others"));
    settle();
    EXPECT_EQ(announced.count(), 2);
    EXPECT_EQ(others.results, (std::vector<qint64>{0, 3, 4}));
}

TEST_F(QueryWatchTest, AWatchOfItsOwnersRowsRunsAgainForEveryWriteThatMayConcernThem)
{
    runToCompletion(insert(QStringLiteral("INSERT INTO parents (id) VALUES (1), (2), (3);"
                                          "INSERT INTO others (id) VALUES (1);"),
                           QStringLiteral("parents")));
    // The children of the parent `others` points at (its highest id): children holds only that
    // parent's rows for the query, `others` any row.
    const auto chosenParent = [](SqliteConnection& connection) {
        return std::get<qint64>(*connection.queryScalar(QStringLiteral("SELECT max(id) FROM others;")));
    };
    auto runs = std::make_shared<std::atomic<int>>(0);
    std::vector<qint64> results;
    const QueryWatch<qint64> watch(
        *database_,
        WatchedTables({QStringLiteral("children"), QStringLiteral("others")}, {QStringLiteral("children")},
                      [chosenParent](SqliteConnection& connection) {
                          return QSet<QString>{QStringLiteral("parent:%1").arg(chosenParent(connection))};
                      }),
        [runs, chosenParent](SqliteConnection& connection) {
            ++*runs;
            return std::get<qint64>(*connection.queryScalar(
                QStringLiteral("SELECT count(*) FROM children WHERE parent_id = ?;"), {chosenParent(connection)}));
        },
        [&results](const qint64& count) { results.push_back(count); });
    settle();
    ASSERT_EQ(*runs, 1);

    const auto write = [this](const QString& sql, const QString& table, std::optional<QSet<QString>> owners) {
        return database_->write<void>([sql, table, owners](WriteContext& context) {
            context.connection().executeScript(sql);
            context.noteChange(table, TableChangeKind::insert);
            if (owners) {
                context.nameOwners(*owners);
            }
        });
    };
    const QString children = QStringLiteral("children");
    const QString others = QStringLiteral("others");
    const struct {
        const char* what;
        QString sql;
        QString table;
        std::optional<QSet<QString>> owners;
        bool runsAgain;
        qint64 result;
    } steps[] = {
        {"another parent's child", "INSERT INTO children (id, parent_id) VALUES (10, 2);", children,
         QSet<QString>{"parent:2"}, false, 0},
        {"its parent's child", "INSERT INTO children (id, parent_id) VALUES (11, 1);", children,
         QSet<QString>{"parent:1"}, true, 1},
        {"a child of a write that names no owners", "INSERT INTO children (id, parent_id) VALUES (12, 2);", children,
         std::nullopt, true, 1},
        // The owners are asked again after the run: parent 2's children count from here on.
        {"a row beyond the owners' rows", "INSERT INTO others (id) VALUES (2);", others, std::nullopt, true, 2},
        {"the former parent's child", "INSERT INTO children (id, parent_id) VALUES (13, 1);", children,
         QSet<QString>{"parent:1"}, false, 2},
        {"the new parent's child", "INSERT INTO children (id, parent_id) VALUES (14, 2);", children,
         QSet<QString>{"parent:1", "parent:2"}, true, 3},
        {"a named write to a table read beyond its owners", "INSERT INTO others (id) VALUES (3);", others,
         QSet<QString>{"parent:9"}, true, 0},
    };
    int expectedRuns = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        runToCompletion(write(step.sql, step.table, step.owners));
        settle();
        expectedRuns += step.runsAgain ? 1 : 0;
        EXPECT_EQ(*runs, expectedRuns);
        EXPECT_EQ(results.back(), step.result);
    }

    // Held writes are judged together: one that concerns the watch among them runs it once.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> childAndParent;
        bool runsAgain;
        qint64 result;
    } held[] = {
        {"one of them its parent's", {{15, 1}, {16, 3}, {17, 2}}, true, 1},
        {"none of them its parent's", {{18, 1}, {19, 2}}, false, 1},
    };
    for (const auto& batch : held) {
        SCOPED_TRACE(batch.what);
        {
            const auto hold = database_->holdAnnouncements();
            for (const auto& [child, parent] : batch.childAndParent) {
                runToCompletion(write(
                    QStringLiteral("INSERT INTO children (id, parent_id) VALUES (%1, %2);").arg(child).arg(parent),
                    children, QSet<QString>{QStringLiteral("parent:%1").arg(parent)}));
            }
        }
        settle();
        settle();
        expectedRuns += batch.runsAgain ? 1 : 0;
        EXPECT_EQ(*runs, expectedRuns);
        EXPECT_EQ(results.back(), batch.result);
    }
}

TEST_F(QueryWatchTest, AStoppedWatchNeitherRunsNorDelivers)
{
    CountWatch watch(*database_, QStringLiteral("others"));
    settle();

    // Hold the worker right after the insert, so the re-run that the insert triggers is still
    // queued (behind the held job) when the watch stops. The held job is queued from inside the
    // write: the re-run is queued as the write commits, so a job queued from here afterwards could
    // land behind it. The write's completion waits for both, so the held job says when it holds.
    QSemaphore holding;
    QSemaphore releaseWorker;
    bool heldJobDone = false;
    database_->enqueueWrite(
        [this, &holding, &releaseWorker, &heldJobDone](WriteContext& context) {
            context.connection().executeScript(QStringLiteral("INSERT INTO others (id) VALUES (1);"));
            context.noteChange(QStringLiteral("others"), TableChangeKind::insert);
            database_->enqueueFromWorker(
                [&holding, &releaseWorker](SqliteConnection&) {
                    holding.release();
                    releaseWorker.acquire();
                },
                [&heldJobDone](std::exception_ptr) { heldJobDone = true; });
        },
        [](std::exception_ptr) {});
    // The write has committed and queued the watch's re-run behind the held job.
    ASSERT_TRUE(holding.tryAcquire(1, 5000));
    watch.stop();
    releaseWorker.release();
    settle();
    EXPECT_TRUE(heldJobDone);

    EXPECT_EQ(watch.runs(), 1);
    EXPECT_EQ(watch.results, std::vector<qint64>{0});
}

TEST_F(QueryWatchTest, AFailingRunGoesToTheErrorCallbackAndTheWatchCarriesOn)
{
    CountWatch watch(*database_, QStringLiteral("children"), QStringLiteral("parent_id = 1"));
    settle();

    // Renaming the watched table away makes the next run fail; renaming it back lets it recover.
    const auto renameAndNote = [this](const char* sql) {
        runToCompletion(database_->write<void>([sql](WriteContext& context) {
            context.connection().executeScript(QString::fromUtf8(sql));
            context.noteChange(QStringLiteral("children"), TableChangeKind::unknown);
        }));
        settle();
    };
    renameAndNote("ALTER TABLE children RENAME TO children_away;");
    ASSERT_EQ(watch.failures.size(), 1u);
    EXPECT_THROW(std::rethrow_exception(watch.failures.front()), SqliteError);

    renameAndNote("ALTER TABLE children_away RENAME TO children;"
                  "INSERT INTO parents (id) VALUES (1);"
                  "INSERT INTO children (id, parent_id) VALUES (10, 1);");
    EXPECT_EQ(watch.results, (std::vector<qint64>{0, 1}));
}

TEST_F(QueryWatchTest, AWatchOnAClosedDatabaseReportsTheClosure)
{
    runToCompletion(database_->close());
    CountWatch watch(*database_, QStringLiteral("others"));
    QCoreApplication::processEvents(); // the refusal is delivered through the event loop

    ASSERT_EQ(watch.failures.size(), 1u);
    EXPECT_THROW(std::rethrow_exception(watch.failures.front()), StateError);
    EXPECT_TRUE(watch.results.empty());
}

} // namespace
} // namespace quillory
