// Every file the program replaces whole, written while the disk is full: the write must fail, say
// so, and leave the file it would have replaced exactly as it was, with no temporary file beside
// it. A full disk is made two ways: a small file system (tmpfs) filled to its last byte, where
// writes fail with ENOSPC (superuser only), and a child process whose files cannot grow past a few
// hundred bytes (EFBIG), which runs anywhere.
#include "application/services/sync/local_restore_reset_marker_store.h"
#include "core/id_generator.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/attachment_storage_service.h"
#include "infrastructure/storage/library_artifact_transfer.h"
#include "infrastructure/storage/unsaved_text_store.h"
#include "infrastructure/storage/work_folder_claim.h"
#include "support/file_size_limited_child.h"
#include "support/small_file_system.h"
#include "support/temporary_storage_root.h"

#include "core/quillory_error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace quillory {
namespace {

// Small enough for the buffer of a buffered file (16 KiB), so that a write which only fails when
// that buffer is flushed inside the final commit is caught too; larger than the child's limit.
constexpr qint64 kLargerBytes = 4 * 1024;
constexpr qint64 kChildFileSizeLimit = 512;

QString largerText()
{
    return QString(kLargerBytes, QLatin1Char('x'));
}

// One kind of file the program writes atomically. `before` writes its last good version (and any
// source the write needs) while there is room; `during` writes a larger one onto the full disk.
struct AtomicWriteCase {
    const char* name;
    std::function<void(const QString& folder)> before;
    std::function<void(const QString& folder)> during;
};

const std::vector<AtomicWriteCase>& atomicWriteCases()
{
    static const std::vector<AtomicWriteCase> cases = {
        // One file holds every preference: the view states, notepad's tabs, the board's state, the
        // window placement, the theme and the sync device id.
        {"preferences",
         [](const QString& folder) {
             JsonFilePreferenceStore(folder + QStringLiteral("/preferences.json"), nullptr)
                 .setString(QStringLiteral("theme"), QStringLiteral("dark"));
         },
         [](const QString& folder) {
             JsonFilePreferenceStore(folder + QStringLiteral("/preferences.json"), nullptr)
                 .setString(QStringLiteral("workspace.viewState.default"), largerText());
         }},
        {"recovery text",
         [](const QString& folder) {
             UnsavedTextStore(folder + QStringLiteral("/unsaved/library.json"))
                 .keep({QStringLiteral("task"), QStringLiteral("prompt"), QStringLiteral("kept before"), 1});
         },
         [](const QString& folder) {
             UnsavedTextStore(folder + QStringLiteral("/unsaved/library.json"))
                 .keep({QStringLiteral("task"), QStringLiteral("prompt"), largerText(), 2});
         }},
        {"restore/reset marker",
         [](const QString& folder) {
             const AppStorageLayout layout(folder + QStringLiteral("/Quillory"));
             LocalRestoreResetMarkerStore::writeBlocking(
                 layout.restoreResetMarkerFilePath(),
                 RestoreResetMarker{true, QStringLiteral("older"), RestoreResetMarker::importStarted});
         },
         [](const QString& folder) {
             const AppStorageLayout layout(folder + QStringLiteral("/Quillory"));
             RestoreResetMarker newer{true, QStringLiteral("newer"), RestoreResetMarker::importStarted};
             newer.failureReason = largerText();
             LocalRestoreResetMarkerStore::writeBlocking(layout.restoreResetMarkerFilePath(), newer);
         }},
        {"work folder note",
         [](const QString& folder) {
             WorkFolderClaim::writeNote(folder, QStringLiteral("library"), QStringLiteral("/home/someone/library"));
         },
         [](const QString& folder) { WorkFolderClaim::writeNote(folder, QStringLiteral("library"), largerText()); }},
        {"attachment file",
         [](const QString& folder) {
             IdGenerator ids;
             AttachmentStorageService(ids, AppStorageLayout(folder))
                 .importSourceBlocking({.fileName = QStringLiteral("first.txt"), .bytes = QByteArray("first")});
         },
         [](const QString& folder) {
             IdGenerator ids;
             AttachmentStorageService(ids, AppStorageLayout(folder))
                 .importSourceBlocking({.fileName = QStringLiteral("second.txt"), .bytes = largerText().toUtf8()});
         }},
        // The library's metadata file travels with it when a library is copied into place.
        {"storage metadata",
         [](const QString& folder) {
             const AppStorageLayout from(folder + QStringLiteral("/from"));
             const AppStorageLayout to(folder + QStringLiteral("/to"));
             QDir().mkpath(from.appRootPath());
             QFile metadata(from.metadataFilePath());
             ASSERT_TRUE(metadata.open(QIODevice::WriteOnly));
             metadata.write(R"({"version":1})");
             metadata.close();
             LibraryArtifactTransfer().copyArtifacts(from, to);
             ASSERT_TRUE(metadata.open(QIODevice::WriteOnly | QIODevice::Truncate));
             metadata.write(largerText().toUtf8());
         },
         [](const QString& folder) {
             LibraryArtifactTransfer().copyArtifacts(AppStorageLayout(folder + QStringLiteral("/from")),
                                                     AppStorageLayout(folder + QStringLiteral("/to")));
         }},
    };
    return cases;
}

// Every file below `folder` with its content: what a failed write must leave. (A directory the
// write made on its way, an attachment's shard, may stay behind, empty.)
std::map<QString, QByteArray> filesBelowFolder(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        const QString path = QDir(folder).relativeFilePath(entry.filePath());
        QFile file(entry.filePath());
        files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>");
    }
    return files;
}

std::string listed(const std::map<QString, QByteArray>& files)
{
    std::string text;
    for (const auto& [path, content] : files) {
        text += path.toStdString() + " (" + std::to_string(content.size()) + " bytes)\n";
    }
    return text;
}

TEST(AtomicWritesOnAFullDiskTest, AWriteBeyondAFileSizeLimitFailsAndKeepsTheLastGoodFile)
{
    for (const AtomicWriteCase& writeCase : atomicWriteCases()) {
        testing::TemporaryStorageRoot sandbox;
        const QString folder = sandbox.filePath(QStringLiteral("case"));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeCase.before(folder);
        const auto lastGood = filesBelowFolder(folder);

        const auto outcome = testing::FileSizeLimitedChild::run(kChildFileSizeLimit, [&] { writeCase.during(folder); });

        EXPECT_EQ(outcome, testing::FileSizeLimitedChild::Outcome::failedAsStorage)
            << writeCase.name << ": " << testing::describe(outcome);
        EXPECT_EQ(filesBelowFolder(folder), lastGood) << writeCase.name << " left:\n"
                                                      << listed(filesBelowFolder(folder)) << "instead of:\n"
                                                      << listed(lastGood);
    }
}

TEST(AtomicWritesOnAFullDiskTest, AWriteOntoAFullFileSystemFailsAndKeepsTheLastGoodFile)
{
    testing::TemporaryStorageRoot sandbox;
    const testing::SmallFileSystem disk(sandbox.filePath(QStringLiteral("disk")), 4 * 1024 * 1024);
    QUILLORY_SKIP_UNLESS_MOUNTED(disk);
    int caseNumber = 0;
    for (const AtomicWriteCase& writeCase : atomicWriteCases()) {
        const QString folder = sandbox.filePath(QStringLiteral("disk/case-%1").arg(++caseNumber));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeCase.before(folder);
        const auto lastGood = filesBelowFolder(folder);
        ASSERT_TRUE(disk.fill());

        bool failed = false;
        try {
            writeCase.during(folder);
        } catch (const QuilloryError& error) {
            failed = true;
            EXPECT_FALSE(error.message().isEmpty()) << writeCase.name;
        }

        EXPECT_TRUE(failed) << writeCase.name << " claimed to write onto a full disk";
        EXPECT_EQ(filesBelowFolder(folder), lastGood) << writeCase.name << " left:\n"
                                                      << listed(filesBelowFolder(folder)) << "instead of:\n"
                                                      << listed(lastGood);
        disk.makeRoom();
    }
}

} // namespace
} // namespace quillory
