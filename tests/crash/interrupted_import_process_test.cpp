#include "application/services/backup/app_data_backup_importer.h"
#include "application/services/sync/local_restore_reset_marker_store.h"
#include "backup_work_sandbox.h"
#include "support/run_to_completion.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Step = AppDataBackupImporter::ImportStep;
using testing::ChildProcess;

QString stepArgument(Step step)
{
    return QString::number(static_cast<int>(step));
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs = ChildProcess::kWaitMilliseconds)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(25);
    }
    return true;
}

class InterruptedImportProcessTest : public ::testing::Test {
protected:
    testing::BackupWorkSandbox sandbox;
};

// The program, started after an import was killed at each of its steps, opens the library that was
// in place: the previous one until the imported one was installed, the imported one from then on.
// It tells the log, and leaves no work folder and no half-done marker behind.
TEST_F(InterruptedImportProcessTest, TheStartAfterAKilledImportOpensTheLibraryThatWasInPlace)
{
    const struct {
        Step killedAfter;
        bool importedLibraryInPlace;
        const char* logged;
    } cases[] = {
        {Step::extracted, false, "removed the work folder of an interrupted backup import"},
        {Step::liveDatabaseClosed, false, "removed the work folder of an interrupted backup import"},
        {Step::rootMovedAside, false, "rolled back an interrupted backup import"},
        {Step::importedRootInstalled, true, "completed an interrupted backup import"},
    };
    for (const auto& killed : cases) {
        SCOPED_TRACE(static_cast<int>(killed.killedAfter));
        sandbox.resetLiveLibrary();
        {
            const auto import = sandbox.startImport(stepArgument(killed.killedAfter));
            ASSERT_EQ(import->waitForLineStartingWith("reached " + stepArgument(killed.killedAfter).toUtf8()),
                      "reached " + stepArgument(killed.killedAfter).toUtf8())
                << import->standardError().toStdString();
            import->killHard();
        }
        if (killed.killedAfter == Step::rootMovedAside) {
            // The moment of the report: the user's library sits in the work folder only.
            ASSERT_FALSE(QFileInfo::exists(sandbox.live().databaseFilePath()));
        }

        const auto program = sandbox.startProgram();
        const auto markerSettled = [&] {
            const auto marker = LocalRestoreResetMarkerStore::readBlocking(sandbox.live().restoreResetMarkerFilePath());
            return killed.importedLibraryInPlace ? marker && !marker->isImportPreparation() : !marker;
        };
        // The program's start has dealt with the import once it logged so, the work folder is gone
        // and the marker settled; the test stops it there.
        ASSERT_TRUE(waitUntil([&] {
            return sandbox.liveLog().contains(killed.logged) && sandbox.leftovers().isEmpty() && markerSettled();
        })) << sandbox.liveLog().toStdString()
            << program->standardError().toStdString();
        EXPECT_TRUE(sandbox.liveLog().contains("WARN"));
        program->killHard();

        const testing::OpenedLibrary opened = sandbox.openLive();
        EXPECT_EQ(opened, killed.importedLibraryInPlace ? sandbox.newLibrary() : sandbox.oldLibrary());
        EXPECT_EQ(opened.integrity, QStringLiteral("ok"));
        EXPECT_EQ(sandbox.leftovers(), QStringList());
        const std::optional<RestoreResetMarker> marker =
            LocalRestoreResetMarkerStore::readBlocking(sandbox.live().restoreResetMarkerFilePath());
        if (killed.importedLibraryInPlace) {
            ASSERT_TRUE(marker);
            EXPECT_EQ(marker->phase, RestoreResetMarker::localReplacedBackendResetRequired);
        } else {
            EXPECT_FALSE(marker);
        }
        LocalRestoreResetMarkerStore::clearBlocking(sandbox.live().restoreResetMarkerFilePath());
    }
}

// The running program keeps its library to itself through an import: a second start afterwards
// hands over to it instead of opening a second window on the same files.
TEST_F(InterruptedImportProcessTest, AfterAnImportTheLibraryIsStillHeldByTheRunningProcess)
{
    const auto import = sandbox.startImport(QStringLiteral("hold"));
    ASSERT_EQ(import->waitForLineStartingWith("imported"), "imported") << import->standardError().toStdString();
    ASSERT_EQ(sandbox.openLive(), sandbox.newLibrary());

    const auto second = sandbox.startProgram();
    ASSERT_TRUE(second->waitForExit());
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(import->isRunning());
    EXPECT_EQ(sandbox.liveLog(), QByteArray()) << "the second start wrote into the running program's log";
}

} // namespace
} // namespace quillory
