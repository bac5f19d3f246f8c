/*
 * Sets up one root holding export work folders and a second root holding the archives, runs a
 * single sweep over the first, then checks both. The note inside a work folder is the link between
 * them: it carries the path of an archive elsewhere that the sweep may have to delete too.
 */
#include "infrastructure/storage/stale_backup_export_cleanup.h"

#include "infrastructure/storage/work_folder_claim.h"
#include "support/temporary_storage_root.h"

#include <QDir>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Export work folders as a crash leaves them, and one whose export still runs.
TEST(StaleBackupExportCleanupTest, RemovesWhatDeadExportsLeftAndNothingElse)
{
    testing::TemporaryStorageRoot temporary;
    testing::TemporaryStorageRoot chosen;
    const QString partial = chosen.filePath(QStringLiteral(".quillory_backup_2026-01-01_00-00-00_000.zip.partial"));
    chosen.writeFile(QStringLiteral(".quillory_backup_2026-01-01_00-00-00_000.zip.partial"), "half an archive");
    chosen.writeFile(QStringLiteral("notes.txt"), "the user's file");
    temporary.writeFile(QStringLiteral("quillory_backup_dead/data.sqlite"), "a copy of the library");
    WorkFolderClaim::writeNote(temporary.filePath(QStringLiteral("quillory_backup_dead")),
                               StaleBackupExportCleanup::kPartialArchiveNoteName, partial);
    // A note never makes the cleanup delete a file that is not an unfinished archive.
    temporary.writeFile(QStringLiteral("quillory_backup_odd/data.sqlite"), "another copy");
    WorkFolderClaim::writeNote(temporary.filePath(QStringLiteral("quillory_backup_odd")),
                               StaleBackupExportCleanup::kPartialArchiveNoteName,
                               chosen.filePath(QStringLiteral("notes.txt")));
    temporary.writeFile(QStringLiteral("quillory_backup_live/data.sqlite"), "in use");
    // The lock has to stay in scope until the sweep has run. If it were released earlier, this
    // folder would look as abandoned as the other two.
    const std::unique_ptr<QLockFile> running =
        WorkFolderClaim::tryClaim(temporary.filePath(QStringLiteral("quillory_backup_live")));
    ASSERT_NE(running, nullptr);
    temporary.writeFile(QStringLiteral("other_program/file"), "not ours");

    // The count is of work folders: dead and odd make 2. The partial archive that goes with the
    // dead one is not counted, and a note naming notes.txt does not keep the odd folder from being
    // removed.
    EXPECT_EQ(StaleBackupExportCleanup::removeStale(temporary.path()), 2);

    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("other_program"), QStringLiteral("quillory_backup_live")}));
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_EQ(chosen.readFile(QStringLiteral("notes.txt")), "the user's file");
    EXPECT_EQ(temporary.readFile(QStringLiteral("quillory_backup_live/data.sqlite")), "in use");
}

} // namespace
} // namespace quillory
