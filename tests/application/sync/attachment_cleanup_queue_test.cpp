/*
 * Runs the attachment cleanup queue against a real library database and files on disk, with a
 * clock and timers the tests move by hand. A test schedules jobs in a transaction, starts a run
 * through purge(), then checks three places that must agree: the file system, the job table and
 * the failure log. A job leaves the table once its path needs no more work; a refused path keeps
 * its job, gains one attempt and one log line, and waits for a timed retry. Tasks have to be
 * driven to completion before results are read, since cleanup is asynchronous.
 */
#include "application/sync/local_delete_purge_fixture.h"

#include "application/services/sync/attachment_cleanup_retry_delay.h"
#include "core/utils/async_gate.h"

#include <QCoreApplication>

#include <stdexcept>

#include <gmock/gmock.h>

namespace quillory::testing {
namespace {

// Tests count the log lines holding this text, one for each failed attempt, so it has to match the
// logged wording exactly.
const QString kFailureMessage = QStringLiteral("confirmed local delete attachment cleanup failed");

// The helpers are public because the arrange functions of the job cases are plain lambdas, not
// members, and call them through a reference.
class AttachmentCleanupQueueTest : public LocalDeletePurgeFixture {
public:
    // Makes a stored path count as referenced. The conversation and dialog go in first so that the
    // attachment row has its parents; their ids derive from the given one, so "copy" yields
    // "copy-conv" and "copy-dialog" and each id can be used once per test.
    void addAttachmentRow(const QString& id, const QString& storagePath)
    {
        library_.insertConversation(id + QStringLiteral("-conv"));
        library_.insertDialog({.id = id + QStringLiteral("-dialog"), .conversationId = id + QStringLiteral("-conv")});
        library_.write<void>([id, storagePath](WriteContext& context) {
            context.connection().execute(QStringLiteral("INSERT INTO attachments (id, dialog_id, original_filename, "
                                                        "file_size_bytes, storage_path, created_at, updated_at) "
                                                        "VALUES (?, ?, 'a.txt', 1, ?, 1, 1)"),
                                         {id, id + QStringLiteral("-dialog"), storagePath});
        });
    }

    // A symbolic link inside "attachments" to a file beside the root's content.
    void linkToOutsideFile(const QString& storagePath)
    {
        // The target exists before the link, so the link is not dangling and a deletion that
        // followed it would be noticed.
        writeStoredFile(QStringLiteral("outside/target.txt"));
        // QFile::link creates no parent directories, so the folder of the link has to exist first.
        QDir().mkpath(QFileInfo(absolute(storagePath)).absolutePath());
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(QFile::link(absolute(QStringLiteral("outside/target.txt")), absolute(storagePath)));
    }

    // Looks the job up afresh on each call and returns a copy, so a result taken before a run does
    // not show what the run changed. It is empty when the path has no job, which callers must rule
    // out before dereferencing.
    std::optional<AttachmentCleanupJob> job(const QString& storagePath)
    {
        for (const AttachmentCleanupJob& stored : jobs()) {
            if (stored.storagePath == storagePath) {
                return stored;
            }
        }
        return std::nullopt;
    }

    // Lets the retry timer's run, which goes through the library operation queue, finish.
    void advanceAndSettle(qint64 ms)
    {
        // The timer has to fire first: waiting before the advance would find no retry under way,
        // and reading results without the wait could look at the table too early.
        timers_.advance(ms);
        runToCompletion(purge().waitForBackgroundCleanup());
    }
};

// The path identifies a job, so scheduling it again updates the one row. The dialog and the update
// time are the new ones, while the creation time, attempt count and last error stay, so a repeated
// delete cannot reset the retry delay.
TEST_F(AttachmentCleanupQueueTest, SchedulingAPathAgainKeepsItsFirstTimeAndItsFailures)
{
    const qint64 first = library_.clock().nowMs();
    // The same path twice within one call must also give a single job.
    scheduleJobs({{"first-dialog", {"attachments/shared", "attachments/shared"}}});
    library_.write<void>([](WriteContext& context) {
        // Records attempt count 1 at time 5, a value far from the clock's, so that an overwritten
        // attempt time would show up below.
        AttachmentCleanupJobRepository::recordFailedAttempt(context, QStringLiteral("attachments/shared"), 1, 5,
                                                            QStringLiteral("busy"));
    });
    // Moves the clock so that the creation time and the update time can be told apart.
    library_.clock().advance(1000);

    scheduleJobs({{"second-dialog", {"attachments/shared"}}});

    EXPECT_EQ(jobs(), (std::vector<AttachmentCleanupJob>{{.storagePath = "attachments/shared",
                                                          .dialogId = "second-dialog",
                                                          .attemptCount = 1,
                                                          .createdAt = first,
                                                          .updatedAt = first + 1000,
                                                          .lastAttemptAt = 5,
                                                          .lastErrorMessage = QString("busy")}}));
}

// One path with its preparation and the outcome after a single run.
struct JobCase {
    const char* name;
    QString storagePath;
    // Sets the file system and rows up before the run.
    std::function<void(AttachmentCleanupQueueTest&)> arrange;
    // Not checked for the path that climbs out of the root.
    bool fileRemains;
    // Also decides the failure log: a job that remains must have logged one failure, a job that is
    // gone none.
    bool jobRemains;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// JobCase. Failure messages then show the case name instead of raw bytes.
void PrintTo(const JobCase& jobCase, std::ostream* out)
{
    *out << jobCase.name;
}

class AttachmentCleanupJobCaseTest : public AttachmentCleanupQueueTest,
                                     public ::testing::WithParamInterface<JobCase> {};

// The outcomes fall into two groups. A file that is unreferenced, still referenced or already
// missing settles the job. A path outside "attachments", a link or a directory is refused, so the
// job stays for a retry. The names become test names and must be unique and free of spaces and
// punctuation.
const JobCase kJobCases[] = {
    {"UnreferencedFile", "attachments/shard/a b.txt",
     [](auto& test) { test.writeStoredFile(QStringLiteral("attachments/shard/a b.txt")); }, false, false},
    {"FileStillNamedByAnAttachment", "attachments/shared.txt",
     [](auto& test) {
         // Both the file and the row are needed: the row is what keeps the file, and the job still
         // ends because there is nothing left to do for it.
         test.writeStoredFile(QStringLiteral("attachments/shared.txt"));
         test.addAttachmentRow(QStringLiteral("copy"), QStringLiteral("attachments/shared.txt"));
     },
     true, false},
    {"FileAlreadyMissing", "attachments/missing.txt", [](auto&) {}, false, false},
    {"FileOutsideAttachments", "outside/notes.txt",
     [](auto& test) { test.writeStoredFile(QStringLiteral("outside/notes.txt")); }, true, true},
    {"SymbolicLinkInsideAttachments", "attachments/link.txt",
     [](auto& test) { test.linkToOutsideFile(QStringLiteral("attachments/link.txt")); }, true, true},
    {"DirectoryInsideAttachments", "attachments/folder",
     [](auto& test) { test.writeStoredFile(QStringLiteral("attachments/folder/inner.txt")); }, true, true},
    {"PathClimbingOutOfTheRoot", "attachments/../../escape.txt", [](auto&) {}, false, true},
};

TEST_P(AttachmentCleanupJobCaseTest, RunDeletesOnlyUnreferencedFilesInsideAttachments)
{
    const JobCase& jobCase = GetParam();
    // A path that climbs out of the root names no file the test could look at.
    const bool climbsOut = jobCase.storagePath.contains(QLatin1String(".."));
    // The files and rows must be in place before the run, since the outcome depends on what it
    // finds there.
    jobCase.arrange(*this);
    scheduleJobs({{"dialog", {jobCase.storagePath}}});

    cleanup();

    if (!climbsOut) {
        EXPECT_EQ(storedEntryExists(jobCase.storagePath), jobCase.fileRemains);
    }
    // Read once after the run; the checks on the attempt below apply only to refused paths.
    const std::optional<AttachmentCleanupJob> remaining = job(jobCase.storagePath);
    EXPECT_EQ(remaining.has_value(), jobCase.jobRemains);
    EXPECT_EQ(logLinesWith(kFailureMessage).size(), jobCase.jobRemains ? 1 : 0);
    if (remaining) {
        EXPECT_EQ(remaining->attemptCount, 1);
        // The clock stands still during the run, so the attempt time equals the current time
        // exactly.
        EXPECT_EQ(remaining->lastAttemptAt, library_.clock().nowMs());
        // A missing message is turned into an empty one, so both fail this check.
        EXPECT_FALSE(remaining->lastErrorMessage.value_or(QString()).isEmpty());
    }
    // What the link pointed to is never touched.
    EXPECT_EQ(storedEntryExists(QStringLiteral("outside/target.txt")),
              jobCase.storagePath == QLatin1String("attachments/link.txt"));
    // Applies to the one case whose file lies in a subdirectory of its own.
    if (jobCase.storagePath.startsWith(QLatin1String("attachments/shard/"))) {
        // The emptied shard goes, the attachments directory stays.
        EXPECT_FALSE(storedEntryExists(QStringLiteral("attachments/shard")));
        EXPECT_TRUE(QFileInfo(layout_.attachmentsDirectoryPath()).isDir());
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, AttachmentCleanupJobCaseTest, ::testing::ValuesIn(kJobCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses a link because it is refused on each attempt until the test replaces it, which allows
// several failures in a row.
TEST_F(AttachmentCleanupQueueTest, FailingDeletionIsRetriedWithAGrowingDelayAndLoggedOncePerAttempt)
{
    const QString path = QStringLiteral("attachments/link.txt");
    linkToOutsideFile(path);
    scheduleJobs({{"dialog", {path}}});

    cleanup();
    // Taken before any advance, so it is the time of the first attempt, from which the third is
    // computed below.
    const qint64 firstAttempt = library_.clock().nowMs();
    ASSERT_EQ(job(path)->attemptCount, 1);
    ASSERT_EQ(logLinesWith(kFailureMessage).size(), 1);

    // Passes in between leave the job alone.
    cleanup();
    cleanup();
    EXPECT_EQ(job(path)->attemptCount, 1);
    EXPECT_EQ(logLinesWith(kFailureMessage).size(), 1);

    // Each wait doubles: one minute, then two, then four.
    advanceAndSettle(AttachmentCleanupRetryDelay::firstDelayMs - 1);
    // One millisecond before the delay is over, nothing may have run; the next advance lands
    // exactly on the due time.
    EXPECT_EQ(job(path)->attemptCount, 1);
    advanceAndSettle(1);
    EXPECT_EQ(job(path)->attemptCount, 2);
    advanceAndSettle(2 * AttachmentCleanupRetryDelay::firstDelayMs - 1);
    EXPECT_EQ(job(path)->attemptCount, 2);
    advanceAndSettle(1);

    const AttachmentCleanupJob third = *job(path);
    EXPECT_EQ(third.attemptCount, 3);
    // The two waits add up: 60,000 + 120,000 = 180,000 ms, three times the first delay.
    EXPECT_EQ(third.lastAttemptAt, firstAttempt + 3 * AttachmentCleanupRetryDelay::firstDelayMs);
    EXPECT_EQ(third.lastAttemptAt, third.updatedAt);
    EXPECT_TRUE(third.lastErrorMessage->contains(path));
    const QStringList failures = logLinesWith(kFailureMessage);
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures.last().contains(QStringLiteral("\"attemptCount\":3"))) << failures.last().toStdString();
    EXPECT_TRUE(failures.last().contains(QStringLiteral("[sync]"))) << failures.last().toStdString();

    // Once the obstacle is gone, the next retry deletes the file.
    QFile::remove(absolute(path));
    writeStoredFile(path);
    advanceAndSettle(4 * AttachmentCleanupRetryDelay::firstDelayMs);
    EXPECT_FALSE(job(path).has_value());
    EXPECT_FALSE(storedEntryExists(path));
    // With the job gone, no retry timer may stay armed.
    EXPECT_EQ(timers_.activeCount(), 0);
}

// The delay is 60,000 ms times two for each failure after the first. Six failures give 60,000 × 32
// = 1,920,000; seven would give 3,840,000 and are held at 3,600,000. The 500 case guards against
// overflow, since that many doublings do not fit into 64 bits.
TEST(AttachmentCleanupRetryDelayTest, DoublesUpToAnHour)
{
    const std::pair<qint64, qint64> cases[] = {{1, 60'000},    {2, 120'000},   {3, 240'000},
                                               {6, 1'920'000}, {7, 3'600'000}, {500, 3'600'000}};
    for (const auto& [failures, delay] : cases) {
        EXPECT_EQ(AttachmentCleanupRetryDelay::afterFailedAttempts(failures), delay) << failures;
    }
}

// Both paths lie outside "attachments" and are refused, so the order of the log lines shows the
// order of work. The older path sorts last by name, which rules out a pass through alphabetical
// order.
TEST_F(AttachmentCleanupQueueTest, OldestJobIsWorkedFirst)
{
    scheduleJobs({{"dialog", {"outside/b-older.txt"}}});
    library_.clock().advance(10);
    scheduleJobs({{"dialog", {"outside/a-newer.txt"}}});

    cleanup();

    const QStringList failures = logLinesWith(kFailureMessage);
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("b-older")));
    EXPECT_TRUE(failures[1].contains(QStringLiteral("a-newer")));
}

TEST_F(AttachmentCleanupQueueTest, CallDuringARunWaitsForARunThatSeesItsJobs)
{
    writeStoredFile(QStringLiteral("attachments/early"));
    writeStoredFile(QStringLiteral("attachments/late"));
    scheduleJobs({{"dialog", {"attachments/early"}}});

    // The first run reads the job list before the second job is committed.
    QCoro::Task<void> running = purge().cleanupAttachmentFiles();
    library_.write<void>([&repository = jobs_](WriteContext& context) {
        repository.scheduleInCurrentTransaction(context, {{"dialog", {"attachments/late"}}});
    });
    // Had this call merely joined the run in progress, the late file would still be there
    // afterwards.
    runToCompletion(purge().cleanupAttachmentFiles());
    runToCompletion(std::move(running));

    EXPECT_FALSE(storedEntryExists(QStringLiteral("attachments/early")));
    EXPECT_FALSE(storedEntryExists(QStringLiteral("attachments/late")));
    EXPECT_TRUE(jobs().empty());
}

// A pull asks for a run after every change; with no job at all that must not cost a database read.
TEST_F(AttachmentCleanupQueueTest, AfterARunFoundNoJobRunsAnswerAtOnceUntilAJobIsCommitted)
{
    cleanup();
    // A ready task finished without suspending, which is how the test sees that no database read
    // was started.
    EXPECT_TRUE(purge().cleanupAttachmentFiles().isReady());

    // A rolled-back scheduling leaves no job behind, so nothing needs reading yet.
    EXPECT_THROW(library_.write<void>([&repository = jobs_](WriteContext& context) {
        repository.scheduleInCurrentTransaction(context, {{"dialog", {"attachments/rolled-back"}}});
        // Leaving the write callback by an exception rolls the transaction back together with the
        // job.
        throw std::runtime_error("rolled back");
    }),
                 std::runtime_error);
    EXPECT_TRUE(purge().cleanupAttachmentFiles().isReady());

    // A job committed by any writer, not only through the queue, is worked by the next run.
    writeStoredFile(QStringLiteral("attachments/late"));
    scheduleJobs({{"dialog", {"attachments/late"}}});
    QCoro::Task<void> run = purge().cleanupAttachmentFiles();
    EXPECT_FALSE(run.isReady());
    runToCompletion(std::move(run));
    EXPECT_FALSE(storedEntryExists(QStringLiteral("attachments/late")));
    EXPECT_TRUE(jobs().empty());

    // The run that emptied the table has not read it empty; the next one does, and then they stop.
    cleanup();
    EXPECT_TRUE(purge().cleanupAttachmentFiles().isReady());
}

// A failed job stays, so every later run reads the table again.
TEST_F(AttachmentCleanupQueueTest, RunsKeepReadingWhileAFailedJobWaits)
{
    // This path is refused, so its job outlives the run.
    scheduleJobs({{"dialog", {"outside/refused.txt"}}});
    cleanup();
    ASSERT_EQ(jobs().size(), 1U);

    QCoro::Task<void> again = purge().cleanupAttachmentFiles();
    // The job is not due yet, but the table is not known to be empty either, so the run may not
    // take the shortcut.
    EXPECT_FALSE(again.isReady());
    runToCompletion(std::move(again));
}

TEST_F(AttachmentCleanupQueueTest, StartupCleanupWaitsItsTurnInTheLibraryOperationQueue)
{
    writeStoredFile(QStringLiteral("attachments/pending"));
    scheduleJobs({{"dialog", {"attachments/pending"}}});
    const std::shared_ptr<AsyncGate> release = AsyncGate::create();
    // Occupies the operation queue until the gate opens, so anything enqueued later has to wait
    // behind it.
    QCoro::Task<void> earlier =
        operations_.enqueue([release](LibraryOperationContext) -> QCoro::Task<void> { co_await release->wait(); });

    purge().resumePendingAttachmentCleanupAtStartup();
    // Gives a cleanup that ignored the queue ample chances to delete the file. The number of turns
    // is bounded because there is no event to wait for when nothing should happen.
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
        library_.settle();
    }
    EXPECT_TRUE(storedEntryExists(QStringLiteral("attachments/pending")));

    release->open();
    // The blocking operation has to end first; waiting for the cleanup before opening the gate
    // would not return.
    runToCompletion(std::move(earlier));
    runToCompletion(purge().waitForBackgroundCleanup());
    EXPECT_FALSE(storedEntryExists(QStringLiteral("attachments/pending")));
    EXPECT_TRUE(jobs().empty());
}

TEST_F(AttachmentCleanupQueueTest, StartupCleanupFailureIsLoggedAndGoesNoFurther)
{
    // A closed database makes the startup run fail.
    runToCompletion(library_.database().close());

    purge().resumePendingAttachmentCleanupAtStartup();
    // Completes normally although the run failed: the error ends in the log and does not reach the
    // waiting caller.
    runToCompletion(purge().waitForBackgroundCleanup());

    const QStringList warnings = logLinesWith(QStringLiteral("pending attachment cleanup could not resume at startup"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("[storage]"))) << warnings.first().toStdString();
}

} // namespace
} // namespace quillory::testing
