/*
 * Exercises an appender that adds entries to a live log file and, before a write that would take
 * the file past a size limit, shifts it into numbered archives. Tests lay out files under a
 * temporary root, append, and read the files back, so results rest on what is on disk. An append
 * answers nothing on success and a message on failure.
 */
#include "core/utils/app_log_file_appender.h"

#include "support/temporary_storage_root.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

namespace quillory {
namespace {

using testing::TemporaryStorageRoot;

constexpr qint64 kLimit = AppLogFileAppender::kMaxFileBytes;

class AppLogFileAppenderTest : public ::testing::Test {
protected:
    // Makes a new appender on every call, so nothing but the files carries over between two
    // appends in a test.
    AppLogFileAppender appender() const { return AppLogFileAppender(root_.filePath("logs/quillory.log")); }

    TemporaryStorageRoot root_;
};

TEST(AppLogFileAppenderPathTest, NumbersArchivesBeforeTheExtension)
{
    // The number goes before the last dot of the file name. A dot in a directory name (`logs.d`)
    // or at the start of the name (`.quillory`) does not begin an extension, so there the number
    // goes at the end.
    const struct {
        const char* live;
        int number;
        const char* expected;
    } cases[] = {
        {"/data/logs/quillory.log", 1, "/data/logs/quillory.1.log"},
        {"/data/logs/quillory.log", 3, "/data/logs/quillory.3.log"},
        {"/data/logs/archive.tar.gz", 2, "/data/logs/archive.tar.2.gz"},
        {"/data/logs/quillory", 1, "/data/logs/quillory.1"},
        {"/data/logs.d/quillory", 2, "/data/logs.d/quillory.2"},
        {"/data/logs/.quillory", 1, "/data/logs/.quillory.1"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.live);
        EXPECT_EQ(AppLogFileAppender::archivePath(QString::fromUtf8(testCase.live), testCase.number),
                  QString::fromUtf8(testCase.expected));
    }
}

TEST_F(AppLogFileAppenderTest, RotationShiftsArchivesAndDropsTheOldest)
{
    // Rotation needs this size plus the 600 bytes of the entry, 1'048'600 together, to pass
    // kMaxFileBytes; a larger limit there would call for larger sizes here.
    const QByteArray live(1'048'000, 'L');
    root_.writeFile("logs/quillory.log", live);
    root_.writeFile("logs/quillory.1.log", "one");
    root_.writeFile("logs/quillory.2.log", "two");
    root_.writeFile("logs/quillory.3.log", "three");
    const QByteArray entry(600, 'E');

    EXPECT_EQ(appender().append(entry), std::nullopt);

    EXPECT_EQ(root_.readFile("logs/quillory.log"), entry);
    EXPECT_EQ(root_.readFile("logs/quillory.1.log"), live);
    EXPECT_EQ(root_.readFile("logs/quillory.2.log"), "one");
    EXPECT_EQ(root_.readFile("logs/quillory.3.log"), "two");
    // Four files in all: "three" is gone rather than moved to a fourth archive.
    EXPECT_EQ(QDir(root_.filePath("logs")).entryList(QDir::Files).size(), 4);
}

TEST_F(AppLogFileAppenderTest, RotatesOnlyWhenTheLiveFileWouldPassTheLimit)
{
    const struct {
        const char* name;
        // No value means that no live file exists. There is then nothing to archive, so even an
        // entry of twice the limit is written without rotating.
        std::optional<qint64> liveBytes;
        qint64 entryBytes;
        bool rotates;
    } cases[] = {
        {"growing to exactly the limit", 1'048'000, kLimit - 1'048'000, false},
        {"one byte past the limit", 1'048'000, kLimit - 1'048'000 + 1, true},
        {"oversized entry without a live file", std::nullopt, 2 * kLimit, false},
        {"oversized entry after a small live file", 10, 2 * kLimit, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TemporaryStorageRoot root;
        const AppLogFileAppender appender(root.filePath("logs/quillory.log"));
        const QByteArray live(testCase.liveBytes.value_or(0), 'L');
        if (testCase.liveBytes) {
            root.writeFile("logs/quillory.log", live);
        }
        const QByteArray entry(testCase.entryBytes, 'E');

        EXPECT_EQ(appender.append(entry), std::nullopt);

        EXPECT_EQ(root.exists("logs/quillory.1.log"), testCase.rotates);
        // When there was no live file, `live` is empty and the sum is the entry alone.
        EXPECT_EQ(root.readFile("logs/quillory.log"), testCase.rotates ? entry : live + entry);
        if (testCase.rotates) {
            EXPECT_EQ(root.readFile("logs/quillory.1.log"), live);
        }
    }
}

TEST_F(AppLogFileAppenderTest, RecreatesADeletedLogDirectory)
{
    ASSERT_EQ(appender().append("first\n"), std::nullopt);
    ASSERT_TRUE(QDir(root_.filePath("logs")).removeRecursively());

    EXPECT_EQ(appender().append("second\n"), std::nullopt);

    EXPECT_EQ(root_.readFile("logs/quillory.log"), "second\n");
}

TEST_F(AppLogFileAppenderTest, ReportsAnAppendThatCannotOpenTheFile)
{
    // A directory at the log's own path makes opening it as a file fail.
    ASSERT_TRUE(QDir().mkpath(root_.filePath("logs/quillory.log")));

    const auto problem = appender().append("entry\n");

    ASSERT_TRUE(problem.has_value());
    EXPECT_TRUE(problem->contains(QStringLiteral("quillory.log"))) << problem->toStdString();
}

} // namespace
} // namespace quillory
