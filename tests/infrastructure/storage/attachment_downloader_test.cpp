/*
 * Covers saving a stored attachment into the user's downloads folder under a name that comes from
 * a database row. DownloadFileName first reduces the row's name to one plain segment and then
 * numbers it until a free name is found; AttachmentDownloader copies the stored file there and
 * returns the written path, or no value when the source may not be copied. The fixture keeps the
 * library and the downloads in separate temporary folders, so the tests can tell what was written
 * where.
 */
#include "infrastructure/platform/attachment_downloader.h"
#include "infrastructure/platform/download_file_name.h"
#include "support/temporary_storage_root.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillory::testing {
namespace {

TEST(DownloadFileNameTest, KeepsOnlyASafeLastSegment)
{
    // Both slash kinds separate segments, whatever the platform. A name ending in a slash has an
    // empty last segment, and like "." and ".." it falls back to "attachment". Control characters
    // are removed, not replaced, so "line\nbreak\t.txt" closes up to "linebreak.txt"; accented
    // letters and spaces survive.
    const struct {
        const char* row;
        const char* saved;
    } cases[] = {
        {"notes.txt", "notes.txt"},
        {"../../.bashrc", ".bashrc"},
        {"..\\..\\evil.exe", "evil.exe"},
        {"dir/sub/", "attachment"},
        {"..", "attachment"},
        {".", "attachment"},
        {"a/..", "attachment"},
        {"", "attachment"},
        {"line\nbreak\t.txt", "linebreak.txt"},
        {"\x01\x02", "attachment"},
        {"résumé final.pdf", "résumé final.pdf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DownloadFileName::sanitize(QString::fromUtf8(c.row)), QString::fromUtf8(c.saved)) << c.row;
    }
}

TEST(DownloadFileNameTest, NumbersBeforeTheExtension)
{
    // The number goes before the last dot, so "notes.tar.gz" becomes "notes.tar (1).gz". A dot at
    // the very start does not begin an extension, which is why ".bashrc" gets its number at the
    // end. Attempt 0 returns the name unchanged.
    const struct {
        const char* name;
        int attempt;
        const char* numbered;
    } cases[] = {
        {"notes.txt", 0, "notes.txt"}, {"notes.txt", 1, "notes (1).txt"},       {"report.pdf", 2, "report (2).pdf"},
        {"README", 1, "README (1)"},   {"notes.tar.gz", 1, "notes.tar (1).gz"}, {".bashrc", 1, ".bashrc (1)"},
        {"photo.", 3, "photo (3)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DownloadFileName::numbered(QString::fromUtf8(c.name), c.attempt), QString::fromUtf8(c.numbered))
            << c.name << " " << c.attempt;
    }
}

// Downloads is a subfolder that the fixture does not create, so a test that needs it beforehand
// makes it through plant() or mkpath. The surrounding temporary folder gives the tests a place
// outside Downloads to check for stray files.
class AttachmentDownloaderTest : public ::testing::Test {
protected:
    AttachmentDownloaderTest() { root_.writeFile(QStringLiteral("attachments/ab/stored_notes.txt"), "hello"); }

    QString downloads() const { return downloads_.filePath(QStringLiteral("Downloads")); }
    // Builds a new downloader for each call, so the numbering seen across two downloads has to
    // come from the files on disk and not from a counter kept in the object.
    AttachmentDownloader downloader() const
    {
        return AttachmentDownloader(AppStorageLayout(root_.path()), downloads());
    }
    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    // The default content differs from the stored "hello", so an overwritten file shows. A failed
    // ASSERT_TRUE here leaves only this helper; the calling test is marked failed but runs on.
    void plant(const QString& name, const QByteArray& content = "old") const
    {
        QDir().mkpath(downloads());
        QFile file(QDir(downloads()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Hidden is needed to see names such as ".bashrc", and System to see broken symbolic links,
    // which QDir otherwise leaves out. Sorting by name makes the list comparable.
    QStringList downloadedNames() const
    {
        return QDir(downloads()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    TemporaryStorageRoot root_;
    QTemporaryDir downloads_;
};

TEST_F(AttachmentDownloaderTest, TakenNamesGetTheNextFreeNumberAndExistingFilesStayUntouched)
{
    plant(QStringLiteral("notes.txt"));
    const std::optional<QString> first =
        downloader().download(QStringLiteral("notes.txt"), QStringLiteral("attachments/ab/stored_notes.txt"));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(QFileInfo(*first).fileName(), QStringLiteral("notes (1).txt"));
    EXPECT_EQ(contentOf(*first), QByteArray("hello"));

    // By now "notes.txt" and "notes (1).txt" both exist, so attempts 0 and 1 are taken and the
    // second download gets 2.
    const std::optional<QString> second =
        downloader().download(QStringLiteral("notes.txt"), QStringLiteral("attachments/ab/stored_notes.txt"));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(QFileInfo(*second).fileName(), QStringLiteral("notes (2).txt"));
    EXPECT_EQ(contentOf(QDir(downloads()).filePath(QStringLiteral("notes.txt"))), QByteArray("old"));
}

TEST_F(AttachmentDownloaderTest, HostileRowNamesStayInsideTheDownloadsFolder)
{
    // The four names reduce to different last segments, so none of them is numbered and the final
    // listing shows exactly one file for each.
    for (const QString& name : {QStringLiteral("../../.bashrc"), QStringLiteral("/etc/passwd"),
                                QStringLiteral("..\\..\\x.txt"), QStringLiteral("..")}) {
        const std::optional<QString> written =
            downloader().download(name, QStringLiteral("attachments/ab/stored_notes.txt"));
        ASSERT_TRUE(written.has_value()) << name.toStdString();
        EXPECT_EQ(QFileInfo(*written).canonicalPath(), QFileInfo(downloads()).canonicalFilePath())
            << name.toStdString();
    }
    EXPECT_EQ(downloadedNames(), (QStringList{".bashrc", "attachment", "passwd", "x.txt"}));
    EXPECT_FALSE(QFileInfo::exists(downloads_.filePath(QStringLiteral(".bashrc"))));
}

TEST_F(AttachmentDownloaderTest, APlantedSymbolicLinkIsNeverWrittenThrough)
{
    // The link's target does not exist. An existence check that follows links would therefore call
    // "notes.txt" free, and opening it for writing would create outside.txt. The link has to count
    // as a taken name, which moves the copy on to "notes (1).txt".
    const QString outside = downloads_.filePath(QStringLiteral("outside.txt"));
    QDir().mkpath(downloads());
    ASSERT_TRUE(QFile::link(outside, QDir(downloads()).filePath(QStringLiteral("notes.txt"))));

    const std::optional<QString> written =
        downloader().download(QStringLiteral("notes.txt"), QStringLiteral("attachments/ab/stored_notes.txt"));

    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(QFileInfo(*written).fileName(), QStringLiteral("notes (1).txt"));
    EXPECT_FALSE(QFileInfo::exists(outside));
}

TEST_F(AttachmentDownloaderTest, OnlyFilesInsideTheAttachmentsDirectoryAreCopied)
{
    // The database file really exists, so its refusal comes from where it lies and not from a
    // missing source. An empty attachment, by contrast, is a valid file and is copied.
    root_.writeFile(QStringLiteral("data.sqlite"), "database");
    root_.writeFile(QStringLiteral("attachments/ab/empty.txt"), "");
    const struct {
        const char* storagePath;
        bool copied;
    } cases[] = {
        {"attachments/ab/missing.txt", false},
        {"data.sqlite", false},
        {"attachments/../data.sqlite", false},
        {"/etc/hostname", false},
        {"", false},
        {"attachments/ab/empty.txt", true},
    };
    for (const auto& c : cases) {
        const std::optional<QString> written =
            downloader().download(QStringLiteral("copy.txt"), QString::fromUtf8(c.storagePath));
        EXPECT_EQ(written.has_value(), c.copied) << c.storagePath;
    }
    // The one allowed copy comes last and still gets the unnumbered name. Had one of the five
    // refused attempts left a file behind, it would have been called "copy (1).txt".
    EXPECT_EQ(downloadedNames(), QStringList{QStringLiteral("copy.txt")});
    EXPECT_EQ(contentOf(QDir(downloads()).filePath(QStringLiteral("copy.txt"))), QByteArray());

    const AttachmentDownloader withoutLayout(std::nullopt, downloads());
    EXPECT_EQ(withoutLayout.download(QStringLiteral("n.txt"), QStringLiteral("attachments/ab/stored_notes.txt")),
              std::nullopt);
}

TEST_F(AttachmentDownloaderTest, AMissingDownloadsFolderIsCreated)
{
    // Two levels are missing here, "new" and "Downloads" below it, so creating only the last one
    // would not be enough.
    const QString nested = downloads_.filePath(QStringLiteral("new/Downloads"));
    const AttachmentDownloader deep(AppStorageLayout(root_.path()), nested);
    const std::optional<QString> written =
        deep.download(QStringLiteral("notes.txt"), QStringLiteral("attachments/ab/stored_notes.txt"));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(QFileInfo(*written).canonicalPath(), QFileInfo(nested).canonicalFilePath());
}

} // namespace
} // namespace quillory::testing
