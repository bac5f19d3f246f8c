/*
 * Runs a separate pull process on a temporary library, kills it partway through a feed of 1000
 * changes, and starts it again on the same folder. Parent and child share no memory: they meet
 * through the library on disk and the lines the child prints. Between the two runs the test opens
 * the database itself and compares the stored cursor with the rows. The first child must be dead
 * before that check, and the check must have closed the database before the second child starts.
 */
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "support/child_process.h"
#include "support/run_to_completion.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::ChildProcess;

// Both runners get this number as an argument. It has to stay even, because the final check
// expects half of the changes as tasks and half as prompts.
constexpr qint64 kChanges = 1000;

struct LibraryCheck {
    QString integrity;
    qint64 foreignKeyViolations = 0;
    qint64 lastAppliedCommitId = 0;
    qint64 tasks = 0;
    qint64 prompts = 0;
    qint64 rowsBeyondCursor = 0;
};

// Opens the library as the next start would and reads what the killed pass left.
LibraryCheck checkLibrary(const QString& root)
{
    AppDatabase database(AppStorageLayout(root).databaseFilePath(), SystemClock::shared());
    const LibraryCheck check = testing::runToCompletion(database.read<LibraryCheck>([](SqliteConnection& connection) {
        const auto integer = [&connection](const QString& sql) {
            // Needs a query that yields a row with an integer: the optional is dereferenced
            // unchecked, and std::get throws on another type. COUNT and COALESCE meet this even on
            // empty tables.
            return std::get<qint64>(*connection.queryScalar(sql));
        };
        LibraryCheck result;
        result.integrity = std::get<QString>(*connection.queryScalar(QStringLiteral("PRAGMA integrity_check")));
        result.foreignKeyViolations =
            static_cast<qint64>(connection.query(QStringLiteral("PRAGMA foreign_key_check")).size());
        result.lastAppliedCommitId =
            integer(QStringLiteral("SELECT COALESCE(MAX(last_applied_commit_id), 0) FROM sync_state"));
        result.tasks = integer(QStringLiteral("SELECT COUNT(*) FROM conversations WHERE id LIKE 'task-%'"));
        result.prompts = integer(QStringLiteral("SELECT COUNT(*) FROM dialogs WHERE id LIKE 'prompt-%'"));
        // The number in the id is the change's commit id: "task-" has 5 characters and substr
        // counts from 1, so 6 is the first digit, and 8 after "prompt-". Without a sync_state row
        // the comparison is NULL and the sum 0, which the test's demand for a cursor of at least
        // 200 rules out.
        result.rowsBeyondCursor = integer(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM conversations WHERE id LIKE 'task-%' AND CAST(substr(id, 6) AS "
            "INTEGER) > (SELECT last_applied_commit_id FROM sync_state)) + (SELECT COUNT(*) FROM dialogs WHERE "
            "CAST(substr(id, 8) AS INTEGER) > (SELECT last_applied_commit_id FROM sync_state))"));
        return result;
    }));
    testing::runToCompletion(database.close());
    return check;
}

// A pull killed anywhere in a long feed leaves a sound library whose cursor names exactly the
// changes written, and the next pass goes on from there without applying anything twice.
TEST(InterruptedPullProcessTest, AKilledPullResumesRightAfterItsLastAppliedChange)
{
    QTemporaryDir sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString root = sandbox.filePath(QStringLiteral("library"));
    ASSERT_TRUE(QDir().mkpath(root));
    const QProcessEnvironment environment = ChildProcess::sandboxEnvironment(sandbox.filePath(QStringLiteral("home")));
    const QStringList arguments = {root, QString::number(kChanges)};

    {
        ChildProcess pull(QStringLiteral(QUILLORY_PULL_WORK_RUNNER), arguments, environment);
        ASSERT_TRUE(pull.waitForStarted());
        ASSERT_TRUE(pull.waitForLineStartingWith("requested 200")) << pull.standardError().toStdString();
        // A pause of 0 to 59 ms moves the kill to a different point of the work on each run.
        QThread::msleep(QRandomGenerator::global()->bounded(60));
        pull.killHard();
    }

    const LibraryCheck killed = checkLibrary(root);
    EXPECT_EQ(killed.integrity, QStringLiteral("ok"));
    EXPECT_EQ(killed.foreignKeyViolations, 0);
    ASSERT_GE(killed.lastAppliedCommitId, 200);
    // With a cursor of 400, for example, there must be 400 rows in total, and the next check shows
    // that none of them is numbered above 400.
    EXPECT_EQ(killed.tasks + killed.prompts, killed.lastAppliedCommitId) << "every change up to the cursor, once";
    EXPECT_EQ(killed.rowsBeyondCursor, 0) << "nothing after the cursor";

    ChildProcess resumed(QStringLiteral(QUILLORY_PULL_WORK_RUNNER), arguments, environment);
    ASSERT_TRUE(resumed.waitForStarted());
    EXPECT_EQ(resumed.waitForLineStartingWith("requested "),
              QByteArray("requested ") + QByteArray::number(killed.lastAppliedCommitId));
    const std::optional<QByteArray> pulled = resumed.waitForLineStartingWith("pulled ");
    ASSERT_TRUE(pulled) << resumed.standardError().toStdString();
    // Killed at 400, the second run must first print "requested 400" and at the end "pulled 600 0
    // 1000".
    EXPECT_EQ(*pulled, QByteArray("pulled ") + QByteArray::number(kChanges - killed.lastAppliedCommitId) + " 0 " +
                           QByteArray::number(kChanges));
    ASSERT_TRUE(resumed.waitForExit());
    EXPECT_EQ(resumed.exitCode(), 0);

    const LibraryCheck finished = checkLibrary(root);
    EXPECT_EQ(finished.integrity, QStringLiteral("ok"));
    EXPECT_EQ(finished.tasks, kChanges / 2);
    EXPECT_EQ(finished.prompts, kChanges / 2);
}

} // namespace
} // namespace quillory
