/*
 * Exercises the import of a staged library into the storage root at start-up, on real directory
 * trees. Most tests write a live, staged or parked library, run the import once and compare the
 * complete tree, so a lost file and a stray leftover both show up. File contents carry a tag that
 * tells which library they came from. The import reports true only when a staged library has
 * replaced the live one; putting a parked library back reports false. The last two tests reach the
 * same import through the root loader.
 */
#include "infrastructure/storage/legacy_app_directory_import_service.h"

#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/app_storage_root_loader.h"
#include "infrastructure/storage/atomic_file_writer.h"
#include "infrastructure/storage/storage_test_helpers.h"
#include "support/manual_clock.h"
#include "support/temporary_storage_root.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quillory {
namespace {

using Tree = std::map<std::string, std::string>;

// Both paths are relative to the storage root. The staged library waits here until the next
// import.
const QString kStagedLibrary = QStringLiteral(".quillory_legacy_import/library");
// Holds a library that was moved out of the way. When it must be kept, the directory is renamed to
// this name plus a time stamp.
const QString kParking = QStringLiteral(".quillory_legacy_import_backup");

// Every file and directory under `directory`; symbolic links are listed by their target.
Tree treeOf(const QString& directory)
{
    Tree tree;
    // Hidden is needed because the staging and parking directories start with a dot, and System
    // makes broken links show up. Links to directories are not entered, as following them is not
    // asked for.
    QDirIterator entries(directory, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        const std::string path = QDir(directory).relativeFilePath(entry.filePath()).toStdString();
        // Links must be tested first, because isDir() follows a link and would list a linked
        // directory as a real one.
        if (entry.isSymLink()) {
            tree[path] = "-> " + entry.symLinkTarget().toStdString();
        } else if (entry.isDir()) {
            // The trailing slash keeps a directory apart from an empty file and makes empty
            // directories count in comparisons.
            tree[path + "/"] = "";
        } else {
            QFile file(entry.filePath());
            file.open(QIODevice::ReadOnly);
            tree[path] = file.readAll().toStdString();
        }
    }
    return tree;
}

// A complete library whose every file names `tag`, and the tree it forms.
Tree writeLibrary(const testing::TemporaryStorageRoot& root, const QString& prefix, const std::string& tag)
{
    // An empty prefix writes straight into the root, without a leading slash in the relative
    // paths.
    const QString base = prefix.isEmpty() ? QString() : prefix + QLatin1Char('/');
    const Tree files{
        {"quillory.storage.json", tag + " metadata"},
        {"data.sqlite", tag + " db"},
        {"data.sqlite-wal", tag + " wal"},
        {"data.sqlite-shm", tag + " shm"},
        {"attachments/ab/one.txt", tag + " one"},
        {"attachments/cd/two.txt", tag + " two"},
        {"thumbnails/t.png", tag + " thumb"},
    };
    for (const auto& [path, content] : files) {
        root.writeFile(base + QString::fromStdString(path), QByteArray::fromStdString(content));
    }
    // writeFile creates the parent directories on the way, and treeOf lists them, so they have to
    // be added to the expected tree.
    Tree tree = files;
    for (const char* directory : {"attachments/", "attachments/ab/", "attachments/cd/", "thumbnails/"}) {
        tree[directory] = "";
    }
    return tree;
}

class LegacyAppDirectoryImportServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The log is not part of the library. It has to survive each import run on this root,
        // which is why the expected trees pass through withLog.
        root.writeFile(QStringLiteral("logs/quillory.log"), "log line");
    }

    // Builds a new service for each run, as a program start would; a test can pass its own
    // transfer to make copying fail.
    bool runImport(LibraryArtifactTransfer transfer = LibraryArtifactTransfer()) const
    {
        return LegacyAppDirectoryImportService(root.path(), clock, std::move(transfer)).applyPendingImportIfPresent();
    }

    static Tree withLog(Tree tree)
    {
        tree["logs/"] = "";
        tree["logs/quillory.log"] = "log line";
        return tree;
    }

    testing::TemporaryStorageRoot root;
    testing::ManualClock clock;
};

TEST_F(LegacyAppDirectoryImportServiceTest, DoesNothingWithoutAStagedLibrary)
{
    const Tree live = writeLibrary(root, QString(), "live");
    EXPECT_FALSE(runImport());
    EXPECT_EQ(treeOf(root.path()), withLog(live));
}

TEST_F(LegacyAppDirectoryImportServiceTest, DiscardsAStagedLibraryWithoutDatabase)
{
    // The live tree must come out unchanged while the staging directory, which has attachments but
    // no data.sqlite, disappears.
    const Tree live = writeLibrary(root, QString(), "live");
    root.writeFile(kStagedLibrary + "/attachments/ab/x.txt", "staged");

    EXPECT_FALSE(runImport());
    EXPECT_EQ(treeOf(root.path()), withLog(live));
}

TEST_F(LegacyAppDirectoryImportServiceTest, ReplacesTheLibraryWithTheStagedOne)
{
    writeLibrary(root, QString(), "live");
    // Has no counterpart in the staged library, so it shows that attachments are replaced and not
    // merged.
    root.writeFile(QStringLiteral("attachments/zz/only-live.txt"), "gone after the import");
    Tree staged = writeLibrary(root, kStagedLibrary, "staged");
    // The staged library is to have no thumbnails, so that the live ones must vanish too. The
    // helper writes a full library, hence the folder is deleted and rebuilt from the reduced tree.
    staged.erase("thumbnails/t.png");
    staged.erase("thumbnails/");
    QDir(root.filePath(kStagedLibrary)).removeRecursively();
    for (const auto& [path, content] : staged) {
        if (path.back() == '/') {
            QDir().mkpath(root.filePath(kStagedLibrary + "/" + QString::fromStdString(path)));
        } else {
            root.writeFile(kStagedLibrary + "/" + QString::fromStdString(path), QByteArray::fromStdString(content));
        }
    }
    // An empty directory holds no file that would bring it along, yet it has to arrive as well.
    QDir().mkpath(root.filePath(kStagedLibrary + "/attachments/empty"));
    root.writeFile(QStringLiteral("elsewhere/secret.txt"), "secret");
    // One link to a file and one to a directory, both leading out of the staged library. Neither
    // appears in the expected tree, so links are dropped and their targets are not copied in.
    testing::makeSymlink(root.filePath(QStringLiteral("elsewhere/secret.txt")),
                         root.filePath(kStagedLibrary + "/attachments/ab/link.txt"));
    testing::makeSymlink(root.filePath(QStringLiteral("elsewhere")),
                         root.filePath(kStagedLibrary + "/attachments/dir-link"));

    EXPECT_TRUE(runImport());

    // Names neither the staging directory nor the parking directory nor the live-only file, so the
    // comparison also proves that they are gone.
    Tree expected = withLog(staged);
    expected["attachments/empty/"] = "";
    expected["elsewhere/"] = "";
    expected["elsewhere/secret.txt"] = "secret";
    EXPECT_EQ(treeOf(root.path()), expected);
}

TEST_F(LegacyAppDirectoryImportServiceTest, PutsTheLibraryBackWhenTheCopyFails)
{
    const Tree live = writeLibrary(root, QString(), "live");
    const Tree staged = writeLibrary(root, kStagedLibrary, "staged");
    int attachmentCopies = 0;
    // The counter rises only for sources below attachments. The first such file is really copied
    // and the second throws, so the failure strikes when the root already holds part of the new
    // library.
    const LibraryArtifactTransfer failingHalfway([&](const QString& source, const QString& target) {
        if (source.contains(QStringLiteral("/attachments/")) && ++attachmentCopies == 2) {
            throw AppStorageException(QStringLiteral("Disk full."));
        }
        AtomicFileWriter::copyFile(source, target);
    });

    try {
        runImport(failingHalfway);
        // Reached only if no exception came; without it a swallowed copy error would pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const AppStorageException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Disk full."));
    }

    // After the failure the live library is back in full, the partial copy and the parking
    // directory are gone, and the staged library is still complete.
    Tree expected = withLog(live);
    for (const auto& [path, content] : staged) {
        expected[".quillory_legacy_import/library/" + path] = content;
    }
    expected[".quillory_legacy_import/"] = "";
    expected[".quillory_legacy_import/library/"] = "";
    EXPECT_EQ(treeOf(root.path()), expected);
}

TEST_F(LegacyAppDirectoryImportServiceTest, MovesALeftoverParkedLibraryBackWhenTheRootHasNone)
{
    // The root has only its log and no library of its own, so the parked files can return to their
    // old places without overwriting anything.
    const Tree parked = writeLibrary(root, kParking, "parked");

    EXPECT_FALSE(runImport());
    EXPECT_EQ(treeOf(root.path()), withLog(parked));
}

TEST_F(LegacyAppDirectoryImportServiceTest, SetsALeftoverParkingDirectoryAsideInsteadOfDeletingIt)
{
    // The manual clock does not advance during the test, so the time stamp the service will use
    // can be computed beforehand.
    const QString asideName =
        kParking + "-" + QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const struct {
        const char* name;
        bool liveHasDatabase;
        bool staged;
    } cases[] = {
        {"the root has its own library", true, false},
        {"an import follows", true, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Uses a fresh root for each case instead of the one in the fixture, so no log file is
        // expected here.
        testing::TemporaryStorageRoot support;
        const Tree live = testCase.liveHasDatabase ? writeLibrary(support, QString(), "live") : Tree{};
        const Tree parked = writeLibrary(support, kParking, "parked");
        const Tree staged = testCase.staged ? writeLibrary(support, kStagedLibrary, "staged") : Tree{};

        EXPECT_EQ(LegacyAppDirectoryImportService(support.path(), clock).applyPendingImportIfPresent(),
                  testCase.staged);

        // With a staged library the live one is replaced; otherwise it stays. In both cases the
        // parked library must be found whole under the dated name.
        Tree expected = testCase.staged ? staged : live;
        expected[asideName.toStdString() + "/"] = "";
        for (const auto& [path, content] : parked) {
            expected[asideName.toStdString() + "/" + path] = content;
        }
        EXPECT_EQ(treeOf(support.path()), expected);
    }
}

TEST_F(LegacyAppDirectoryImportServiceTest, KeepsNonLibraryContentOfALeftoverParkingDirectory)
{
    // The root lacks a database, so this file moves back into it, while the note beside it is no
    // library file and has to be kept elsewhere.
    root.writeFile(kParking + "/data.sqlite", "parked db");
    root.writeFile(kParking + "/notes.txt", "not an artifact");

    EXPECT_FALSE(runImport());

    const QString asideName =
        kParking + "-" + QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    EXPECT_EQ(root.readFile(QStringLiteral("data.sqlite")), "parked db");
    EXPECT_EQ(root.readFile(asideName + "/notes.txt"), "not an artifact");
    // The parking name must be free again, with the rest now under the dated name.
    EXPECT_FALSE(root.exists(kParking));
}

TEST_F(LegacyAppDirectoryImportServiceTest, RemovesAnEmptyLeftoverParkingDirectory)
{
    QDir().mkpath(root.filePath(kParking));
    EXPECT_FALSE(runImport());
    // The whole tree is compared, so an empty dated directory left in place of the parking
    // directory would fail too.
    EXPECT_EQ(treeOf(root.path()), withLog({}));
}

TEST(AppStorageRootLoaderTest, ImportsAStagedLibraryAndCreatesTheManagedDirectories)
{
    testing::TemporaryStorageRoot parent;
    testing::ManualClock clock;
    const QString support = parent.filePath(QStringLiteral("data/Quillory"));
    // Writing the staged file also creates the support directory; the library has no attachments
    // or thumbnails directory yet.
    parent.writeFile(QStringLiteral("data/Quillory/") + kStagedLibrary + "/data.sqlite", "staged db");

    const AppStorageRootLoader loader(support, QString(), clock);
    const QString rootBeforeLoading = loader.configuredRootPath();

    const AppStorageLayout layout = testing::runToCompletion(loader.loadConfigured());

    EXPECT_EQ(layout.appRootPath(), support);
    // The single-instance lock is taken on this path before the library is loaded.
    EXPECT_EQ(rootBeforeLoading, layout.appRootPath());
    // Both managed directories exist although the staged library had neither, and the staging
    // directory is gone.
    EXPECT_EQ(treeOf(support), (Tree{{"attachments/", ""}, {"thumbnails/", ""}, {"data.sqlite", "staged db"}}));
}

TEST(AppStorageRootLoaderTest, AnOverriddenRootSkipsTheLegacyImport)
{
    testing::TemporaryStorageRoot parent;
    testing::ManualClock clock;
    parent.writeFile(QStringLiteral("support/") + kStagedLibrary + "/data.sqlite", "staged db");

    // The blanks around the override and its trailing slash must be removed: the root is expected
    // to be "custom" below the parent.
    const AppStorageRootLoader loader(parent.filePath(QStringLiteral("support")),
                                      "  " + parent.filePath(QStringLiteral("custom/")) + " ", clock);
    const QString rootBeforeLoading = loader.configuredRootPath();

    const AppStorageLayout layout = loader.loadConfiguredBlocking();

    EXPECT_EQ(layout.appRootPath(), parent.filePath(QStringLiteral("custom")));
    EXPECT_EQ(rootBeforeLoading, layout.appRootPath());
    EXPECT_EQ(treeOf(layout.appRootPath()), (Tree{{"attachments/", ""}, {"thumbnails/", ""}}));
    // The staged library in the support directory is left where it was, since the chosen root is a
    // different one.
    EXPECT_TRUE(parent.exists(QStringLiteral("support/") + kStagedLibrary + "/data.sqlite"));
}

} // namespace
} // namespace quillory
