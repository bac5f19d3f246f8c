/*
 * Kills a child process at random moments while it imports or exports a backup, then goes through
 * the steps of a next start and looks at what is left. Each round starts from a fresh copy of the
 * old library. Afterwards the opened library must equal the old one or, for an import, the new one
 * as a whole, with no work files left over.
 */
#include "application/services/backup/interrupted_import_recovery.h"
#include "application/services/sync/local_restore_reset_marker_store.h"
#include "backup_work_sandbox.h"
#include "infrastructure/storage/stale_backup_export_cleanup.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <random>

namespace quillory {
namespace {

using testing::ChildProcess;

// Kills per kind of work; the two together stay well under a minute on a loaded machine.
constexpr int kKillsPerWork = 26;

class BackupKillTest : public ::testing::Test {
protected:
    // How long the whole work takes when nobody kills it, so that kills spread over all of it.
    qint64 uninterruptedMs(const std::function<std::unique_ptr<ChildProcess>()>& start)
    {
        QElapsedTimer timer;
        timer.start();
        const auto work = start();
        EXPECT_TRUE(work->waitForExit());
        EXPECT_EQ(work->exitCode(), 0) << work->standardError().toStdString();
        return timer.elapsed();
    }

    // What the start after a kill does before it opens the library, then what it opens.
    testing::OpenedLibrary nextStart()
    {
        // Both cleanups come before the library is opened, so that what is read afterwards is the
        // recovered state and not a half-replaced one.
        StaleBackupExportCleanup::removeStale(sandbox.temporaryDirectory());
        InterruptedImportRecovery(sandbox.live()).recover();
        return sandbox.openLive();
    }

    void killAtRandomMoments(const std::function<std::unique_ptr<ChildProcess>()>& start, bool importing)
    {
        const qint64 span = uninterruptedMs(start);
        // Delays reach a tenth past the measured time: for a span of 400 ms they run from 0 to
        // 440, so some kills can come after the work is done.
        std::uniform_int_distribution<qint64> moment(0, span + span / 10);
        for (int kill = 0; kill < kKillsPerWork; ++kill) {
            // The timing run and each earlier round may have left the new library in place, which
            // would make the old-or-new check meaningless.
            sandbox.resetLiveLibrary();
            const qint64 delay = moment(generator);
            SCOPED_TRACE(::testing::Message() << "kill " << kill << " after " << delay << " ms of " << span);
            {
                const auto work = start();
                ASSERT_TRUE(work->waitForStarted());
                QThread::msleep(static_cast<unsigned long>(delay));
                work->killHard();
            }

            const testing::OpenedLibrary opened = nextStart();
            // The comparison covers prompts, attachment files and both SQLite checks, so a mixture
            // equals neither library. An export must never change the library, so the new one
            // doesn't count there.
            const bool isOld = opened == sandbox.oldLibrary();
            const bool isNew = importing && opened == sandbox.newLibrary();
            EXPECT_TRUE(isOld || isNew) << opened.dialogIds.size() << " prompts, attachments "
                                        << opened.attachmentFiles.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(opened.integrity, QStringLiteral("ok"));
            EXPECT_EQ(opened.foreignKeyViolations, 0);
            EXPECT_EQ(sandbox.leftovers(), QStringList())
                << sandbox.leftovers().join(QStringLiteral(", ")).toStdString();
            const std::optional<RestoreResetMarker> marker =
                LocalRestoreResetMarkerStore::readBlocking(sandbox.live().restoreResetMarkerFilePath());
            EXPECT_TRUE(!marker || !marker->isImportPreparation()) << "an import left half done";
            EXPECT_EQ(marker.has_value(), isNew) << "a marker goes with the imported library alone";
            LocalRestoreResetMarkerStore::clearBlocking(sandbox.live().restoreResetMarkerFilePath());
            // Stops at the first bad kill, keeping the trace with its delay as the last output.
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }

    testing::BackupWorkSandbox sandbox;
    // Declared before the generator, which is initialized from it. The tests print it, but the
    // delays also depend on the measured span, so the seed alone doesn't fix them.
    const unsigned seed = std::random_device()();
    std::mt19937 generator{seed};
};

TEST_F(BackupKillTest, AnImportKilledAtAnyMomentLeavesTheOldOrTheNewLibrary)
{
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    killAtRandomMoments([this] { return sandbox.startImport(); }, true);
}

TEST_F(BackupKillTest, AnExportKilledAtAnyMomentLeavesTheLibraryAndNoWorkBehind)
{
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    killAtRandomMoments([this] { return sandbox.startExport(); }, false);
}

} // namespace
} // namespace quillory
