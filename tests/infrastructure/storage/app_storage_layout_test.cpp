/*
 * Pins down how library paths are cleaned, resolved against the root, turned back into stored form
 * and named for new attachments. normalizeStoragePath works on text alone, resolveStoragePath adds
 * the root and refuses to climb out of it, and toStoredRelativePath goes the other way.
 * ManagedAttachmentPath::build yields a relative path in that same stored form. The cases are
 * tables of input and expected text, so none of them needs a file on disk.
 */
#include "infrastructure/storage/app_storage_layout.h"

#include "core/quillory_error.h"
#include "infrastructure/storage/managed_attachment_path.h"
#include "infrastructure/storage/storage_test_helpers.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

const QString kLayoutRoot = QStringLiteral("/home/user/.local/share/Quillory");

TEST(AppStorageLayoutTest, NormalizesStoragePaths)
{
    // A leading slash is dropped, but it still decides what ".." may do. "a/../../b" uses up "a"
    // and keeps one step up, giving "../b", whereas "/../x" cannot go above "/" and gives "x".
    // Inputs that name nothing but the start, such as "/" and ".", become the empty string.
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"attachments\\ab\\file.txt", "attachments/ab/file.txt"},
        {"/", ""},
        {".", ""},
        {"", ""},
        {"///attachments//ab/", "attachments/ab"},
        {"a/./b/../c", "a/c"},
        {"a/../../b", "../b"},
        {"../x", "../x"},
        {"/../x", "x"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.input);
        EXPECT_EQ(AppStorageLayout::normalizeStoragePath(QString::fromUtf8(testCase.input)),
                  QString::fromUtf8(testCase.expected));
    }
}

TEST(AppStorageLayoutTest, ResolvesRelativeStoragePathsUnderTheRoot)
{
    const AppStorageLayout layout(kLayoutRoot);
    const struct {
        const char* input;
        QString expected;
    } cases[] = {
        {"", kLayoutRoot},
        {"attachments/ab/x.pdf", kLayoutRoot + "/attachments/ab/x.pdf"},
        {"a/../b", kLayoutRoot + "/b"},
        {"attachments\\ab\\x.pdf", kLayoutRoot + "/attachments/ab/x.pdf"},
        // An absolute path comes back normalised; deciding whether it may be used is the caller's job.
        {"/etc//passwd", "/etc/passwd"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.input);
        EXPECT_EQ(layout.resolveStoragePath(QString::fromUtf8(testCase.input)), testCase.expected);
    }
}

TEST(AppStorageLayoutTest, RefusesStoragePathsThatClimbOutOfTheRoot)
{
    const AppStorageLayout layout(kLayoutRoot);
    // The last input would end inside the root again, because the root folder is itself called
    // Quillory. It is refused all the same: a path that steps above the root at any point fails,
    // wherever it would land.
    for (const char* input : {"..", "../x", "a/../../x", "a\\..\\..\\x", "attachments/../../Quillory/data.sqlite"}) {
        SCOPED_TRACE(input);
        try {
            layout.resolveStoragePath(QString::fromUtf8(input));
            ADD_FAILURE() << "no error";
        } catch (const ArgumentError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Storage paths must stay within the app directory."));
        }
    }
}

TEST(AppStorageLayoutTest, WritesStoredPathsRelativeWithForwardSlashes)
{
    // The root is given with a trailing slash to show that it does not shift the cut between root
    // and relative part. The root itself is stored as an empty string, which resolveStoragePath
    // maps back to the root.
    const AppStorageLayout layout(kLayoutRoot + "/");
    EXPECT_EQ(layout.toStoredRelativePath(layout.attachmentsDirectoryPath() + "/ab/x.pdf"),
              QStringLiteral("attachments/ab/x.pdf"));
    EXPECT_EQ(layout.toStoredRelativePath(kLayoutRoot), QString());
}

TEST(AppStorageLayoutTest, DerivesTheLibraryPlaces)
{
    const AppStorageLayout layout(kLayoutRoot);
    EXPECT_EQ(layout.databaseFilePath(), kLayoutRoot + "/data.sqlite");
    EXPECT_EQ(layout.attachmentsDirectoryPath(), kLayoutRoot + "/attachments");
    EXPECT_EQ(layout.thumbnailsDirectoryPath(), kLayoutRoot + "/thumbnails");
    EXPECT_EQ(layout.metadataFilePath(), kLayoutRoot + "/quillory.storage.json");
    EXPECT_EQ(layout.rootFolderName(), QStringLiteral("Quillory"));
    EXPECT_EQ(AppStorageLayout(QStringLiteral("/data/lib/")).rootFolderName(), QStringLiteral("lib"));
    // "/" has no last segment to return, so the name falls back to the slash instead of being
    // empty.
    EXPECT_EQ(AppStorageLayout(QStringLiteral("/")).rootFolderName(), QStringLiteral("/"));

    QStringList names;
    for (const LibraryArtifact& artifact : AppStorageLayout::libraryArtifacts()) {
        names.append(artifact.name);
    }
    // The comparison covers order as well as names. The -wal and -shm files belong to the SQLite
    // database: recent commits may exist only in the -wal file, so moving data.sqlite without it
    // can lose them.
    EXPECT_EQ(names, QStringList({"quillory.storage.json", "data.sqlite", "data.sqlite-wal", "data.sqlite-shm",
                                  "attachments", "thumbnails"}));
}

TEST(ManagedAttachmentPathTest, NamesNewManagedFiles)
{
    const QString uuid = QStringLiteral("3f2a9c1e-1111-4222-8333-444455556666");
    // The shard folder is the first two characters of the cleaned token: " AB/c?d " becomes "abcd"
    // and goes to "ab". A single character is padded with 0, so "Z" gives "z0", and a token with
    // nothing usable becomes "file", hence "fi". In the file name, directories are cut off, the
    // extension is lowercased and stripped of odd characters ("p$d f" gives "pdf"), and a stem
    // left empty, as with the Cyrillic one, becomes "file".
    const struct {
        QString token;
        const char* fileName;
        QString expected;
    } cases[] = {
        {uuid, "My Report (final).PDF", "attachments/3f/" + uuid + "_My_Report_final.pdf"},
        {uuid, "Отчёт.txt", "attachments/3f/" + uuid + "_file.txt"},
        {uuid, ".bashrc", "attachments/3f/" + uuid + "_bashrc"},
        {uuid, "README", "attachments/3f/" + uuid + "_README"},
        {uuid, "folder/sub/photo.tar.GZ", "attachments/3f/" + uuid + "_photo.tar.gz"},
        {uuid, "weird.p$d f", "attachments/3f/" + uuid + "_weird.pdf"},
        {uuid, "..", "attachments/3f/" + uuid + "_file"},
        {uuid, "", "attachments/3f/" + uuid + "_file"},
        {" AB/c?d ", "x.txt", "attachments/ab/abcd_x.txt"},
        {"Z", "x.txt", "attachments/z0/z_x.txt"},
        {"//", "x.txt", "attachments/fi/file_x.txt"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.fileName);
        EXPECT_EQ(ManagedAttachmentPath::build(testCase.token, QString::fromUtf8(testCase.fileName)),
                  testCase.expected);
    }
}

} // namespace
} // namespace quillory
