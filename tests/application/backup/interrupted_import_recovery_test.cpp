/*
 * Builds by hand the disk state that an interrupted library import leaves, then checks what
 * recovery makes of it. The fixture fills a work folder beside the library root with the previous
 * library under current/, the imported one under extracted/ and a marker saying the import
 * started. The tests run recovery and compare files, folders and marker: rolled back, left alone,
 * or refused with an exception.
 */
#include "application/services/backup/interrupted_import_recovery.h"

#include "application/services/sync/local_restore_reset_marker_store.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/backup_import_work_folder.h"
#include "infrastructure/storage/work_folder_claim.h"
#include "support/temporary_storage_root.h"

#include <QDir>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Outcome = InterruptedImportRecovery::Outcome;

// Work folders as an import leaves them when it dies, built by hand; the process-level tests kill
// real imports.
class InterruptedImportRecoveryTest : public ::testing::Test {
protected:
    InterruptedImportRecoveryTest()
        : layout(parent.filePath(QStringLiteral("Quillory")))
        , folder(BackupImportWorkFolder::forImport(layout, 1000))
    {
    }

    // The previous library moved aside and the imported one still extracted.
    void leaveSwapHalfDone(bool withOwnerNote = true)
    {
        // Nothing is written to Quillory/data.sqlite here, so the root has no library while the
        // previous one sits in current/. That gap is what a roll back closes.
        parent.writeFile(inFolder("current/data.sqlite"), "previous");
        parent.writeFile(inFolder("extracted/Other/data.sqlite"), "imported");
        if (withOwnerNote) {
            folder.recordOwner(layout);
        }
        LocalRestoreResetMarkerStore::writeBlocking(
            layout.restoreResetMarkerFilePath(),
            RestoreResetMarker{true, QStringLiteral("id"), RestoreResetMarker::importStarted});
    }

    // A path inside the work folder, relative to the parent.
    QString inFolder(const char* relativePath) const
    {
        return QDir(parent.path()).relativeFilePath(folder.path()) + QLatin1Char('/') + QLatin1String(relativePath);
    }

    // The folder names begin with a dot, which entryList leaves out on Unix unless QDir::Hidden is
    // given.
    QStringList workFolders() const
    {
        return QDir(parent.path()).entryList({QStringLiteral(".quillory_restore_*")}, QDir::Dirs | QDir::Hidden);
    }

    // Order matters: layout is built from parent and folder from layout, and members are
    // initialised in the order declared.
    testing::TemporaryStorageRoot parent;
    AppStorageLayout layout;
    BackupImportWorkFolder folder;
};

TEST_F(InterruptedImportRecoveryTest, AFolderOfAnEarlierVersionIsRecoveredLikeAnyOther)
{
    leaveSwapHalfDone(false);
    // The root this start made for its lock and log.
    parent.writeFile(QStringLiteral("Quillory/instance.lock"), "this start");
    parent.writeFile(QStringLiteral("Quillory/logs/quillory.log"), "this start's first line");
    // The log now exists in both places, instance.lock in the root alone. After the roll back the
    // log from current/ has won and the lock keeps this start's content.
    parent.writeFile(inFolder("current/logs/quillory.log"), "the history");

    EXPECT_EQ(InterruptedImportRecovery(layout).recover(), Outcome::rolledBack);

    EXPECT_EQ(parent.readFile(QStringLiteral("Quillory/data.sqlite")), "previous");
    EXPECT_EQ(parent.readFile(QStringLiteral("Quillory/instance.lock")), "this start");
    EXPECT_EQ(parent.readFile(QStringLiteral("Quillory/logs/quillory.log")), "the history");
    EXPECT_EQ(workFolders(), QStringList());
    EXPECT_FALSE(LocalRestoreResetMarkerStore::readBlocking(layout.restoreResetMarkerFilePath()));
}

TEST_F(InterruptedImportRecoveryTest, FoldersOfALiveImportOrOfAnotherLibraryAreLeftAlone)
{
    leaveSwapHalfDone();
    {
        // The claim stands in for a running import and is held until the inner block closes, so
        // the recovery inside the block meets a claimed folder and the one below does not.
        const std::unique_ptr<QLockFile> liveImport = WorkFolderClaim::tryClaim(folder.path());
        ASSERT_NE(liveImport, nullptr);
        EXPECT_EQ(InterruptedImportRecovery(layout).recover(), std::nullopt);
        EXPECT_EQ(workFolders().size(), 1);
        EXPECT_TRUE(LocalRestoreResetMarkerStore::readBlocking(layout.restoreResetMarkerFilePath()))
            << "the live import's marker";
    }
    // With the claim gone, what protects the folder is its owner note, recorded for Quillory while
    // this recovery runs for Another.
    EXPECT_EQ(InterruptedImportRecovery(AppStorageLayout(parent.filePath(QStringLiteral("Another")))).recover(),
              std::nullopt);
    EXPECT_EQ(workFolders().size(), 1);
    EXPECT_FALSE(parent.exists(QStringLiteral("Another/data.sqlite")));
}

// A library that appeared in the root meanwhile is never deleted to make room: the start stops
// and says where the previous one is.
TEST_F(InterruptedImportRecoveryTest, ALibraryInTheRootStopsTheRollBackAndNamesWhereThePreviousOneIs)
{
    leaveSwapHalfDone();
    parent.writeFile(QStringLiteral("Quillory/data.sqlite"), "made meanwhile");

    try {
        InterruptedImportRecovery(layout).recover();
        ADD_FAILURE() << "recovered";
    } catch (const AppStorageException& error) {
        EXPECT_TRUE(error.message().contains(folder.currentPath())) << error.message().toStdString();
    }
    EXPECT_EQ(parent.readFile(QStringLiteral("Quillory/data.sqlite")), "made meanwhile");
    EXPECT_EQ(parent.readFile(inFolder("current/data.sqlite")), "previous");
}

} // namespace
} // namespace quillory
