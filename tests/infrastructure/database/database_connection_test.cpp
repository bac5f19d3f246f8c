/*
 * Exercises DatabaseConnection against a real SQLite file in a temporary folder, mostly with the
 * small family schema. Work goes in as lambdas given to read, write or writeRun, which run on a
 * worker thread, and runToCompletion waits for the returned task and yields its value or rethrows
 * its exception. Writes declare the tables they touched through noteChange, and the tests compare
 * those declarations with the tablesChanged signal and the rows with what a later read finds. The
 * last tests cover the opening hooks, the write-ahead log, and what becomes of queued jobs when
 * the connection is closed or destroyed.
 */
#include "infrastructure/database/database_connection.h"

#include "core/quillory_error.h"
#include "infrastructure/database/family_schema.h"
#include "infrastructure/database/sqlite/sqlite_error.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace quillory {
namespace {

using testing::countRows;
using testing::familySchemaSetup;
using testing::runToCompletion;

// GoogleTest builds a new fixture object for each test, so no test sees rows left by another.
class DatabaseConnectionTest : public ::testing::Test {
protected:
    // Each call makes a separate connection to the same path_, which lets a test reopen the file
    // after closing or destroying the first connection and check what really reached the disk.
    std::unique_ptr<DatabaseConnection> open(DatabaseConnectionSetup setup = familySchemaSetup())
    {
        return std::make_unique<DatabaseConnection>(path_, std::move(setup));
    }

    // Waits for the write to finish, so the row is committed when this returns. The id is the
    // primary key, so a test must not insert the same one twice.
    static void insertOther(DatabaseConnection& database, qint64 id)
    {
        runToCompletion(database.write<void>([id](WriteContext& context) {
            context.connection().execute(QStringLiteral("INSERT INTO others (id) VALUES (?);"), {id});
            context.noteChange(QStringLiteral("others"), TableChangeKind::insert);
        }));
    }

    // Counts through a read job. Jobs run in the order they were issued, so the count includes
    // writes issued earlier on the same connection.
    static qint64 otherCount(DatabaseConnection& database)
    {
        return runToCompletion(database.read<qint64>(
            [](SqliteConnection& connection) { return countRows(connection, QStringLiteral("others")); }));
    }

    // Must stay declared before path_, whose initialiser calls root_.filePath: members are
    // initialised in declaration order.
    testing::TemporaryStorageRoot root_;
    QString path_ = root_.filePath(QStringLiteral("data.sqlite"));
};

// What one job saw: where it ran, and where and in which order its caller resumed.
struct JobLog {
    // Filled on the worker thread and compared by the test only after every job has been waited
    // for.
    std::vector<int> ranOnWorker;
    std::vector<int> resumed;
    // A set, so twelve jobs on the same thread leave a single entry and the size tells how many
    // threads were used.
    QSet<QThread*> workerThreads;
    QSet<QThread*> resumeThreads;
};

// The coroutine keeps only references to database and log, so both must outlive the returned task.
// What stands after the co_await runs where the caller resumes, which is why the resume order and
// thread are recorded there and not inside the job.
QCoro::Task<> runLogged(DatabaseConnection& database, int index, bool asWrite, JobLog& log)
{
    // Captures the index by value and the log by reference; the job lambdas below take their own
    // copy of this closure.
    auto record = [index, &log] {
        log.ranOnWorker.push_back(index);
        log.workerThreads.insert(QThread::currentThread());
    };
    if (asWrite) {
        co_await database.write<void>([record](WriteContext&) { record(); });
    } else {
        co_await database.read<void>([record](SqliteConnection&) { record(); });
    }
    log.resumed.push_back(index);
    log.resumeThreads.insert(QThread::currentThread());
}

// Checks two orders separately: the one in which the worker ran the jobs and the one in which the
// awaiting callers continued.
TEST_F(DatabaseConnectionTest, JobsRunOnOneWorkerInIssueOrderAndResumeOnTheMainThread)
{
    auto database = open();
    JobLog log;
    std::vector<QCoro::Task<>> jobs;
    for (int index = 0; index < 12; ++index) {
        // A QCoro::Task starts at once, so this call already issues the job, and all twelve are
        // issued before the loop below waits for the first. Indexes 0, 3, 6 and 9 are writes and
        // the rest reads, so a queue that favoured one kind would break the order.
        jobs.push_back(runLogged(*database, index, index % 3 == 0, log));
    }
    for (auto& job : jobs) {
        runToCompletion(std::move(job));
    }

    const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(log.ranOnWorker, expected);
    EXPECT_EQ(log.resumed, expected);
    // An assertion that ends the test, because the next line dereferences begin(), which is not
    // valid on an empty set.
    ASSERT_EQ(log.workerThreads.size(), 1);
    EXPECT_NE(*log.workerThreads.begin(), QCoreApplication::instance()->thread());
    EXPECT_EQ(log.resumeThreads, QSet<QThread*>{QCoreApplication::instance()->thread()});
}

TEST_F(DatabaseConnectionTest, ReadsAndWritesReturnTheirValues)
{
    auto database = open();
    const qint64 rowId = runToCompletion(database->write<qint64>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("INSERT INTO parents (id) VALUES (?);"), {qint64{41}});
        // An INTEGER PRIMARY KEY column is SQLite's row id itself, so inserting id 41 makes this
        // return 41.
        return context.connection().lastInsertRowId();
    }));
    const QString text = runToCompletion(database->read<QString>([](SqliteConnection& connection) {
        // SQLite joins the text and the number, so the row with id 41 comes back as the string
        // "parent 41".
        return connection.query(QStringLiteral("SELECT 'parent ' || id AS label FROM parents;"))
            .at(0)
            .text(QStringLiteral("label"));
    }));

    EXPECT_EQ(rowId, 41);
    EXPECT_EQ(text, QStringLiteral("parent 41"));
}

// An exception thrown inside a job on the worker reaches whoever awaits the task with its own
// type, so callers can catch ArgumentError, StateError and SqliteError apart.
TEST_F(DatabaseConnectionTest, FailuresReachTheCallerWithTheirOwnType)
{
    auto database = open();

    EXPECT_THROW(runToCompletion(database->read<int>(
                     [](SqliteConnection&) -> int { throw ArgumentError(QStringLiteral("Bad argument.")); })),
                 ArgumentError);
    EXPECT_THROW(
        runToCompletion(database->write<void>([](WriteContext&) { throw StateError(QStringLiteral("Bad state.")); })),
        StateError);
    // Caught by hand instead of with EXPECT_THROW because the code and message of the error are
    // checked too.
    try {
        runToCompletion(database->read<void>(
            [](SqliteConnection& connection) { connection.execute(QStringLiteral("SELECT * FROM missing;")); }));
        ADD_FAILURE() << "the statement should have failed";
    } catch (const SqliteError& error) {
        // SQLite has no special code for a missing table: it returns the general SQLITE_ERROR, and
        // only the message names the table.
        EXPECT_EQ(error.resultCode(), SQLITE_ERROR);
        EXPECT_TRUE(error.message().contains(QStringLiteral("missing")));
    }
    // The connection keeps serving after failures.
    EXPECT_EQ(otherCount(*database), 0);
}

TEST_F(DatabaseConnectionTest, ACommittedWriteAnnouncesItsTablesAndARolledBackOneNothing)
{
    auto database = open();
    // Connected before the first write, so an announcement made for the rolled-back one would be
    // counted.
    QSignalSpy announcements(database.get(), &DatabaseConnection::tablesChanged);

    // The row is inserted and the change declared before the throw, so the test shows that a
    // rollback drops both the row and the pending declaration.
    EXPECT_THROW(runToCompletion(database->write<void>([](WriteContext& context) {
                     context.connection().execute(QStringLiteral("INSERT INTO others (id) VALUES (1);"));
                     context.noteChange(QStringLiteral("others"), TableChangeKind::insert);
                     throw StateError(QStringLiteral("Changed my mind."));
                 })),
                 StateError);
    EXPECT_EQ(otherCount(*database), 0);
    EXPECT_EQ(announcements.count(), 0);

    runToCompletion(database->write<void>([](WriteContext&) {})); // declares nothing, announces nothing
    EXPECT_EQ(announcements.count(), 0);

    insertOther(*database, 2);
    // Counts from the start of the test, so 1 means that only this committed write was announced.
    ASSERT_EQ(announcements.count(), 1);
    EXPECT_EQ(announcements.at(0).at(0).value<QSet<QString>>(), QSet<QString>{QStringLiteral("others")});
}

TEST_F(DatabaseConnectionTest, ARunCommitsEachWriteOnItsOwnAndStopsAtTheFirstFailureWithTheRunsChainedBehindIt)
{
    auto database = open();
    QSignalSpy announcements(database.get(), &DatabaseConnection::tablesChanged);
    // Builds the step a run calls once per index. It inserts firstId + index and returns ten times
    // that id, so inserting(1, 4) yields 10, 20 and 30 and throws at index 3, where the id is 4. A
    // failingId of 0 never matches, because the ids used here start at 1.
    const auto inserting = [](qint64 firstId, qint64 failingId) {
        return [firstId, failingId](WriteContext& context, std::size_t index) {
            const qint64 id = firstId + qint64(index);
            context.connection().execute(QStringLiteral("INSERT INTO others (id) VALUES (?);"), {id});
            context.noteChange(QStringLiteral("others"), TableChangeKind::insert);
            // Checked after the insert, so the failing write has a row and a declared change of
            // its own to roll back.
            if (id == failingId) {
                throw StateError(QStringLiteral("No room for %1.").arg(id));
            }
            return id * 10;
        };
    };
    // Both runs hold this same chain object, which is what ties the second to the failure of the
    // first.
    auto chain = std::make_shared<DatabaseConnection::WriteRunChain>();
    // Both queued before either runs: the second waits on the worker behind the first.
    QCoro::Task<WriteRunOutcome<qint64>> first = database->writeRun<qint64>(5, inserting(1, 4), chain);
    // With failingId 0 this step never throws by itself, so a failure reported for this run can
    // only come from the chain.
    QCoro::Task<WriteRunOutcome<qint64>> behind = database->writeRun<qint64>(2, inserting(100, 0), chain);

    const WriteRunOutcome<qint64> stoppedAtFour = runToCompletion(std::move(first));
    EXPECT_EQ(stoppedAtFour.values, (std::vector<qint64>{10, 20, 30}));
    // The run hands its failure back in the outcome instead of throwing, so the caller still gets
    // the values of the writes committed before it. The check must end the test on null, because
    // rethrowing a null exception pointer is undefined.
    ASSERT_TRUE(stoppedAtFour.failure);
    try {
        std::rethrow_exception(stoppedAtFour.failure);
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No room for 4."));
    }
    const WriteRunOutcome<qint64> chainedBehind = runToCompletion(std::move(behind));
    // No values and a failure set: the chained run stopped before its first write, so ids 100 and
    // 101 were never stored.
    EXPECT_TRUE(chainedBehind.values.empty());
    EXPECT_TRUE(chainedBehind.failure);
    // The three before the failing write stay, the failing one and everything after it are not there.
    EXPECT_EQ(otherCount(*database), 3);
    // One announcement for the run's committed writes; none for the run that wrote nothing.
    ASSERT_EQ(announcements.count(), 1);
    EXPECT_EQ(announcements.at(0).at(0).value<QSet<QString>>(), QSet<QString>{QStringLiteral("others")});

    // A run of its own goes to its end.
    const WriteRunOutcome<qint64> whole = runToCompletion(database->writeRun<qint64>(2, inserting(6, 0)));
    // No chain is passed here, so the earlier failure has no effect. Ids 6 and 7 return 60 and 70
    // and, with the rows 1, 2 and 3 from before, make the five counted below.
    EXPECT_EQ(whole.values, (std::vector<qint64>{60, 70}));
    EXPECT_FALSE(whole.failure);
    EXPECT_EQ(otherCount(*database), 5);
}

TEST_F(DatabaseConnectionTest, StepsAfterTheCommitRunOnlyOnceItHasCommittedAndBeforeItIsAnnounced)
{
    auto database = open();
    std::vector<QString> seen;
    // The listener writes into the same list as the after-commit steps, so one vector shows their
    // relative order.
    const WorkerChangeListeners::Key key = database->workerListeners().add(
        {QStringLiteral("others")}, [&seen] { seen.push_back(QStringLiteral("announced")); });
    const auto writeOther = [&seen](qint64 id, bool thenFail) {
        return [&seen, id, thenFail](WriteContext& context) {
            context.connection().execute(QStringLiteral("INSERT INTO others (id) VALUES (?);"), {id});
            context.noteChange(QStringLiteral("others"), TableChangeKind::insert);
            // Registered before the possible throw, so the failing write has a step waiting that
            // must be dropped with its transaction.
            context.afterCommit([&seen, id] { seen.push_back(QStringLiteral("after %1").arg(id)); });
            if (thenFail) {
                throw StateError(QStringLiteral("Changed my mind."));
            }
        };
    };
    // Leaves nothing in seen: neither "after 1" nor an announcement may show up in the final
    // comparison.
    EXPECT_THROW(runToCompletion(database->write<void>(writeOther(1, true))), StateError);
    runToCompletion(database->write<void>(writeOther(2, false)));
    // seen is declared after database and therefore destroyed first; removing the listener keeps
    // it from being called with a dangling reference.
    database->workerListeners().remove(key);
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("after 2"), QStringLiteral("announced")}));
    EXPECT_EQ(otherCount(*database), 1);
}

TEST_F(DatabaseConnectionTest, ANestedTransactionRollsBackOnlyItsOwnWork)
{
    auto database = open();
    runToCompletion(database->write<void>([](WriteContext& context) {
        SqliteConnection& connection = context.connection();
        connection.execute(QStringLiteral("INSERT INTO others (id) VALUES (1);"));
        // The exception is caught inside the job. If it left the job's lambda, the whole write
        // would be rolled back and row 1 lost as well.
        try {
            // Runs within the transaction the write already has open, so a failure here may undo
            // the insert of 2 but not that of 1.
            connection.inTransaction([&] {
                connection.execute(QStringLiteral("INSERT INTO others (id) VALUES (2);"));
                throw StateError(QStringLiteral("Inner step failed."));
            });
        } catch (const StateError&) {
        }
        // Shows that the outer transaction is still usable after the inner rollback.
        connection.execute(QStringLiteral("INSERT INTO others (id) VALUES (3);"));
    }));

    const auto ids = runToCompletion(database->read<SqlRows>([](SqliteConnection& connection) {
        return connection.query(QStringLiteral("SELECT id FROM others ORDER BY id;"));
    }));
    // Rows 1 and 3 are left, and the size is asserted first because both are then read by
    // position.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids.at(0).integer(QStringLiteral("id")), 1);
    EXPECT_EQ(ids.at(1).integer(QStringLiteral("id")), 3);
}

TEST_F(DatabaseConnectionTest, ADeleteIsAnnouncedAlongTheCascadeRules)
{
    auto database = open();
    runToCompletion(database->write<void>([](WriteContext& context) {
        context.connection().executeScript(
            QStringLiteral("INSERT INTO parents (id) VALUES (1);"
                           "INSERT INTO children (id, parent_id) VALUES (10, 1);"
                           "INSERT INTO grandchildren (id, child_id) VALUES (100, 10);"));
    }));
    // Created after the rows are in place, so only the delete below can be counted.
    QSignalSpy announcements(database.get(), &DatabaseConnection::tablesChanged);

    runToCompletion(database->write<void>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("DELETE FROM parents WHERE id = ?;"), {qint64{1}});
        // Only the parents table is declared. The other two names come from the setup's
        // deletePropagation pairs, followed step by step: parents leads to children, and children
        // to grandchildren.
        context.noteChange(QStringLiteral("parents"), TableChangeKind::deleted);
    }));

    ASSERT_EQ(announcements.count(), 1);
    EXPECT_EQ(announcements.at(0).at(0).value<QSet<QString>>(),
              (QSet<QString>{QStringLiteral("parents"), QStringLiteral("children"), QStringLiteral("grandchildren")}));
    // SQLite's own foreign key cascade removes the rows. This check keeps the announced names
    // honest: the grandchild really is gone.
    EXPECT_EQ(runToCompletion(database->read<qint64>(
                  [](SqliteConnection& connection) { return countRows(connection, QStringLiteral("grandchildren")); })),
              0);
}

TEST_F(DatabaseConnectionTest, OpeningRunsTheHooksOnceBeforeTheFirstJob)
{
    int prepared = 0;
    int opened = 0;
    DatabaseConnectionSetup setup = familySchemaSetup();
    // Kept because the replacement hook below would otherwise lose the table creation, and the
    // insert into others would fail.
    const auto createSchema = setup.onOpen;
    setup.prepare = [&prepared, this](const QString& path) {
        EXPECT_EQ(path, path_);
        ++prepared;
    };
    setup.onOpen = [&opened, createSchema](SqliteConnection& connection) {
        ++opened;
        createSchema(connection);
    };
    setup.defensive = true;
    auto database = open(std::move(setup));
    // The hooks run on the first job and not on construction, so both counters are still 0 here.
    EXPECT_EQ(prepared, 0) << "the file is opened by the first job";

    const int defensive = runToCompletion(database->read<int>([](SqliteConnection& connection) {
        int enabled = -1;
        // A new value of -1 leaves the setting as it is and only writes its current state into
        // enabled. Starting enabled at -1 tells an unanswered call apart from a real 0 or 1.
        sqlite3_db_config(connection.handle(), SQLITE_DBCONFIG_DEFENSIVE, -1, &enabled);
        return enabled;
    }));
    // A second job on the open connection, so that the counters below would show 2 if the hooks
    // ran per job.
    insertOther(*database, 1);

    EXPECT_EQ(defensive, 1);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(opened, 1);
}

TEST_F(DatabaseConnectionTest, AFailedOpeningFailsEveryWaitingAndLaterJobWithItsError)
{
    // Each case breaks one of the two opening hooks and knows how to recognise the resulting
    // error, so the same steps run for both.
    struct Case {
        const char* name;
        std::function<void(DatabaseConnectionSetup&)> breakSetup;
        std::function<void(std::exception_ptr)> expectFailure;
    };
    // Rethrowing is the way to look inside an exception_ptr. An error of another type is not
    // caught here, leaves the helper and fails the test.
    const auto expectStateError = [](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("The file cannot be prepared."));
        }
    };
    const auto expectArgumentError = [](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ArgumentError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("The schema hook failed."));
        }
    };
    const Case cases[] = {
        {"prepare fails",
         [](DatabaseConnectionSetup& setup) {
             setup.prepare = [](const QString&) { throw StateError(QStringLiteral("The file cannot be prepared.")); };
         },
         expectStateError},
        {"onOpen fails",
         [](DatabaseConnectionSetup& setup) {
             setup.onOpen = [](SqliteConnection&) { throw ArgumentError(QStringLiteral("The schema hook failed.")); };
         },
         expectArgumentError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseConnectionSetup setup = familySchemaSetup();
        int hookCalls = 0;
        c.breakSetup(setup);
        const auto failingPrepare = setup.prepare;
        // Wraps whatever prepare the case has installed in a counter, so attempts to open are
        // counted in both cases, including the one where only onOpen fails.
        setup.prepare = [&hookCalls, failingPrepare](const QString& path) {
            ++hookCalls;
            // The family schema sets no prepare, so in the onOpen case this function is empty, and
            // calling an empty std::function throws.
            if (failingPrepare) {
                failingPrepare(path);
            }
        };
        auto database = open(std::move(setup));
        QSignalSpy announcements(database.get(), &DatabaseConnection::tablesChanged);

        // Issued together, so that all of them wait for the same opening.
        std::vector<QCoro::Task<>> waiting;
        waiting.push_back(database->read<void>([](SqliteConnection&) {}));
        // Declares a change although the opening fails, so that a wrong announcement would be seen
        // by the spy.
        waiting.push_back(database->write<void>(
            [](WriteContext& context) { context.noteChange(QStringLiteral("others"), TableChangeKind::insert); }));
        waiting.push_back(database->checkpoint());
        for (auto& job : waiting) {
            try {
                runToCompletion(std::move(job));
                ADD_FAILURE() << "the job should have failed";
            } catch (...) {
                c.expectFailure(std::current_exception());
            }
        }
        // Issued once the failure is known, unlike the three above: the connection remembers the
        // error and gives it to newcomers too.
        try {
            runToCompletion(database->read<void>([](SqliteConnection&) {}));
            ADD_FAILURE() << "a later job should fail as well";
        } catch (...) {
            c.expectFailure(std::current_exception());
        }
        EXPECT_EQ(hookCalls, 1) << "the failed opening is not retried";
        EXPECT_EQ(announcements.count(), 0);
        // Closing must complete without throwing even though the database was never opened.
        runToCompletion(database->close());
    }
}

TEST_F(DatabaseConnectionTest, TheDirectoryIsCreatedAtOnceAndTheFileByTheFirstJob)
{
    // Replaces the fixture's path before open() uses it; neither of the two folders exists yet.
    path_ = root_.filePath(QStringLiteral("nested/deeper/data.sqlite"));
    auto database = open();

    EXPECT_TRUE(QFileInfo(root_.filePath(QStringLiteral("nested/deeper"))).isDir());
    // The constructor makes the folders only. The file appears when a job first needs it.
    EXPECT_FALSE(QFileInfo::exists(path_));
    insertOther(*database, 1);
    EXPECT_TRUE(QFileInfo::exists(path_));
}

TEST_F(DatabaseConnectionTest, CheckpointFoldsTheLogIntoTheFile)
{
    auto database = open();
    insertOther(*database, 1);
    // A committed write sits in the log at first. Without this check the test could pass with a
    // log that was empty all along.
    ASSERT_GT(QFileInfo(path_ + QStringLiteral("-wal")).size(), 0);

    runToCompletion(database->checkpoint());

    // QFileInfo reports size 0 for a missing file too, so a log that was cut to nothing and one
    // that was removed both pass.
    EXPECT_EQ(QFileInfo(path_ + QStringLiteral("-wal")).size(), 0);
    runToCompletion(database->checkpoint()); // an empty log is fine
}

TEST_F(DatabaseConnectionTest, CloseFinishesQueuedJobsAndRefusesLaterOnes)
{
    auto database = open();
    auto queuedWrite = database->write<void>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("INSERT INTO others (id) VALUES (7);"));
    });
    // Issued while the write has not been waited for, so closing has to let it finish first.
    auto closing = database->close();
    // Refused because close() was called earlier, even though nobody has waited for the closing to
    // end.
    auto afterClose = database->read<int>([](SqliteConnection&) { return 1; });

    runToCompletion(std::move(queuedWrite));
    runToCompletion(std::move(closing));
    try {
        runToCompletion(std::move(afterClose));
        ADD_FAILURE() << "a job issued after close should fail";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The database is closed."));
    }
    EXPECT_THROW(runToCompletion(database->checkpoint()), StateError);
    runToCompletion(database->close()); // closing twice is harmless
    EXPECT_TRUE(database->isClosed());

    // A new connection reads the file again, which shows that the queued write was committed and
    // not merely reported as done.
    auto reopened = open();
    EXPECT_EQ(otherCount(*reopened), 1);
}

TEST_F(DatabaseConnectionTest, DestroyingWithoutCloseStillRunsQueuedJobsAndResumesTheirCallers)
{
    auto database = open();
    auto pendingWrite = database->write<int>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("INSERT INTO others (id) VALUES (9);"));
        return 9;
    });
    // The connection goes away while the caller still holds an unfinished task, so the task's
    // result must not depend on the connection object.
    database.reset();

    EXPECT_EQ(runToCompletion(std::move(pendingWrite)), 9);
    auto reopened = open();
    EXPECT_EQ(otherCount(*reopened), 1);
}

} // namespace
} // namespace quillory
