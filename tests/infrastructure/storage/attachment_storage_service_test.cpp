/*
 * Exercises the service that brings attachment files into the library and removes them again. An
 * import takes a source path or bytes, draws an id, writes the content under attachments/<shard>/
 * and reports the stored path, size and SHA-256 checksum. A deletion takes such a stored path and
 * answers deleted, absent or refused, or throws when the path climbs out of the root. The tests
 * use both the coroutine and the blocking form of each call and compare the result with what is on
 * disk.
 */
#include "infrastructure/storage/attachment_storage_service.h"

#include "core/quillory_error.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/storage_test_helpers.h"
#include "support/temporary_storage_root.h"

#include <QDir>
#include <QFileInfo>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Both ids begin with "3f", so two imports within one test share the shard folder attachments/3f.
// The ids are fixed to make the expected paths predictable.
const QString kFirstId = QStringLiteral("3f2a9c1e-1111-4222-8333-444455556666");
const QString kSecondId = QStringLiteral("3fbb0000-1111-4222-8333-444455556666");

class AttachmentStorageServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir().mkpath(layout.attachmentsDirectoryPath());
    }

    // Lists hidden entries as well, so a leftover temporary file whose name starts with a dot
    // would show up in the comparisons.
    QStringList entriesOf(const QString& relativeDirectory) const
    {
        return QDir(root.filePath(relativeDirectory)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Members are initialised in the order they are declared: layout reads root.path(), and
    // service is built from ids and layout, so it has to stay below them.
    testing::TemporaryStorageRoot root;
    testing::TemporaryStorageRoot outside;
    AppStorageLayout layout{root.path()};
    testing::ScriptedIdGenerator ids{{kFirstId, kSecondId}};
    AttachmentStorageService service{ids, layout};
};

TEST_F(AttachmentStorageServiceTest, CopiesASourceFileUnderItsManagedPath)
{
    // Larger than one copy chunk, so the streamed hash must cover every chunk.
    QByteArray content;
    // The numbers 0 to 69,999 written one after another make 338,890 bytes. As the content keeps
    // changing, a chunk that is skipped, repeated or swapped alters the checksum.
    for (int index = 0; index < 70'000; ++index) {
        content.append(QByteArray::number(index));
    }
    outside.writeFile(QStringLiteral("My Report (final).PDF"), content);

    // The source carries both a path and bytes. The path wins, and the differing bytes would show
    // in size, checksum and content if they were used.
    const StoredAttachmentFile stored = testing::runToCompletion(service.importSource(AttachmentImportSource{
        QStringLiteral("My Report (final).PDF"), outside.filePath(QStringLiteral("My Report (final).PDF")),
        QByteArray("ignored when a path is given"), std::nullopt, QStringLiteral("file_picker")}));

    const QString expectedPath = "attachments/3f/" + kFirstId + "_My_Report_final.pdf";
    EXPECT_EQ(stored, (StoredAttachmentFile{QStringLiteral("My Report (final).PDF"), expectedPath, content.size(),
                                            testing::sha256Hex(content)}));
    EXPECT_EQ(root.readFile(expectedPath), content);
    // The finished file must be the only entry in its shard, so nothing temporary may remain after
    // a successful import.
    EXPECT_EQ(entriesOf(QStringLiteral("attachments/3f")), QStringList{kFirstId + "_My_Report_final.pdf"});
}

TEST_F(AttachmentStorageServiceTest, StoresBytesWhenThereIsNoPath)
{
    // The length is passed by hand and has to match the literal: 8 signature bytes plus 13 for "
    // pasted image" make 21. Change both together.
    const QByteArray bytes("\x89PNG\r\n\x1a\n pasted image", 21);
    const StoredAttachmentFile stored = testing::runToCompletion(service.importSource(
        AttachmentImportSource{QStringLiteral("paste.png"), std::nullopt, bytes, std::nullopt, std::nullopt}));

    EXPECT_EQ(stored.storagePath, "attachments/3f/" + kFirstId + "_paste.png");
    EXPECT_EQ(stored.fileSizeBytes, bytes.size());
    EXPECT_EQ(stored.checksum, testing::sha256Hex(bytes));
    EXPECT_EQ(root.readFile(stored.storagePath), bytes);

    // Bytes that are present but empty count as data and give a stored file of size 0 with a
    // checksum; only a source with neither path nor bytes is refused.
    const StoredAttachmentFile empty = service.importSourceBlocking(
        AttachmentImportSource{QStringLiteral("empty.txt"), std::nullopt, QByteArray(), std::nullopt, std::nullopt});
    EXPECT_EQ(empty.fileSizeBytes, 0);
    EXPECT_EQ(empty.checksum, QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST_F(AttachmentStorageServiceTest, RefusesASourceWithoutData)
{
    try {
        // Only the file name is set, so path and bytes both stay unset. The error has to come
        // before anything is created, since afterwards attachments must not even hold a shard
        // folder.
        testing::runToCompletion(service.importSource(AttachmentImportSource{QStringLiteral("nothing.txt")}));
        ADD_FAILURE() << "no error";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Attachment source did not include data."));
    }
    EXPECT_TRUE(entriesOf(QStringLiteral("attachments")).isEmpty());
}

TEST_F(AttachmentStorageServiceTest, AFailedCopyLeavesNoFileBehind)
{
    // One source does not exist and the other is a directory, so neither can be read as a file.
    // The empty listing afterwards covers the shard folder as well as a partial copy.
    for (const QString& sourcePath : {outside.filePath(QStringLiteral("missing.pdf")), outside.path()}) {
        SCOPED_TRACE(sourcePath.toStdString());
        EXPECT_THROW(service.importSourceBlocking(AttachmentImportSource{QStringLiteral("x.pdf"), sourcePath}),
                     AppStorageException);
    }
    EXPECT_TRUE(entriesOf(QStringLiteral("attachments")).isEmpty());
}

TEST_F(AttachmentStorageServiceTest, DeletesAFileAndTheShardItEmptied)
{
    root.writeFile(QStringLiteral("attachments/ab/one.txt"), "1");
    root.writeFile(QStringLiteral("attachments/ab/two.txt"), "2");

    // The shard still holds two.txt after this deletion and must stay; it goes only with its last
    // file.
    EXPECT_EQ(testing::runToCompletion(service.deleteStoredFile(QStringLiteral("attachments/ab/one.txt"))),
              StoredFileDeletion::deleted);
    EXPECT_EQ(entriesOf(QStringLiteral("attachments/ab")), QStringList{"two.txt"});

    // A stored path with backslashes names the same file. Removing it empties the shard, which is
    // deleted too, but the clean-up stops there and leaves the attachments directory in place.
    EXPECT_EQ(service.deleteStoredFileBlocking(QStringLiteral("attachments\\ab\\two.txt")),
              StoredFileDeletion::deleted);
    EXPECT_FALSE(root.exists(QStringLiteral("attachments/ab")));
    EXPECT_TRUE(QFileInfo(layout.attachmentsDirectoryPath()).isDir());

    // A managed path whose file is already gone answers absent, not refused and not an error, so
    // repeating a deletion does no harm even when the shard folder has vanished.
    EXPECT_EQ(service.deleteStoredFileBlocking(QStringLiteral("attachments/ab/two.txt")), StoredFileDeletion::absent);
}

TEST_F(AttachmentStorageServiceTest, LeavesEverythingButManagedRegularFilesAlone)
{
    root.writeFile(QStringLiteral("data.sqlite"), "db");
    outside.writeFile(QStringLiteral("victim.txt"), "keep me");
    root.writeFile(QStringLiteral("attachments/ab/real.txt"), "real");
    // Two kinds of link are planted: one in place of the file itself, and one in place of the
    // shard folder, so that "attachments/cd/victim.txt" looks managed but leads outside. Checking
    // only the last segment would miss the second.
    testing::makeSymlink(outside.filePath(QStringLiteral("victim.txt")),
                         root.filePath(QStringLiteral("attachments/ab/link.txt")));
    testing::makeSymlink(outside.path(), root.filePath(QStringLiteral("attachments/cd")));
    QDir().mkpath(root.filePath(QStringLiteral("attachments/ef/folder")));

    // Each entry breaks a different condition: outside attachments, reaching out through "..",
    // absolute, a link, below a linked folder, a directory, the attachments directory itself, or
    // empty. All answer refused, and the checks after the loop confirm that the files, the link
    // and the folder are still there.
    const QString cases[] = {
        QStringLiteral("data.sqlite"),
        QStringLiteral("attachments/../data.sqlite"),
        outside.filePath(QStringLiteral("victim.txt")),
        root.filePath(QStringLiteral("attachments/ab/real.txt")), // absolute, even inside
        QStringLiteral("attachments/ab/link.txt"),
        QStringLiteral("attachments/cd/victim.txt"),
        QStringLiteral("attachments/ef/folder"),
        QStringLiteral("attachments"),
        QString(),
    };
    for (const QString& storagePath : cases) {
        SCOPED_TRACE(storagePath.toStdString());
        EXPECT_EQ(service.deleteStoredFileBlocking(storagePath), StoredFileDeletion::refused);
    }
    EXPECT_EQ(root.readFile(QStringLiteral("data.sqlite")), "db");
    EXPECT_EQ(outside.readFile(QStringLiteral("victim.txt")), "keep me");
    EXPECT_EQ(root.readFile(QStringLiteral("attachments/ab/real.txt")), "real");
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("attachments/ab/link.txt"))).isSymLink());
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("attachments/ef/folder"))).isDir());
}

TEST_F(AttachmentStorageServiceTest, DeletingAPathThatClimbsOutFails)
{
    outside.writeFile(QStringLiteral("victim.txt"), "keep me");
    const QString climbing = QStringLiteral("../") + QFileInfo(outside.path()).fileName() + "/victim.txt";
    // Leaving the root throws, unlike "attachments/../data.sqlite" in the test above, which stays
    // below the root and is merely refused. Callers therefore have to handle an ArgumentError
    // besides the three results.
    EXPECT_THROW(testing::runToCompletion(service.deleteStoredFile(climbing)), ArgumentError);
    EXPECT_TRUE(outside.exists(QStringLiteral("victim.txt")));
}

} // namespace
} // namespace quillory
