/*
 * Runs the log file sink against a temporary directory and compares the files byte for byte with
 * the formatter's own output. Writes are queued and carried out on the sink's thread, so a test
 * waits for flush() or close() before it reads a file. Problems come back through a reporter
 * callback that the fixture collects under a lock.
 */
#include "core/utils/file_app_log_sink.h"

#include "core/quillory_error.h"
#include "support/temporary_storage_root.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <mutex>

namespace quillory {
namespace {

using testing::TemporaryStorageRoot;

// Microseconds since the Unix epoch. The time is fixed so that an entry formats to the same bytes
// when written and when expected.
constexpr qint64 kSinkTime = 1'741'338'301'123'456;
const QString kSinkTimeText = QStringLiteral("2025-03-07T09:05:01.123456Z");

AppLogEntry entryWith(const QString& message)
{
    return AppLogEntry{kSinkTime, AppLogLevel::info, "test", message, LogDetails::object(), std::nullopt, std::nullopt};
}

// Expected lines come from the formatter itself, so these tests check order and placement and do
// not break when the line layout changes.
QByteArray lineOf(const QString& message)
{
    return formatAppLogEntry(entryWith(message)).toUtf8();
}

// Failures arrive on the sink thread.
class RecordedFailures {
public:
    // The callback captures this object by pointer, so the recorder has to outlive the sink that
    // holds the callback.
    FileAppLogSink::FailureReporter reporter()
    {
        return [this](const QString& problem) {
            const std::lock_guard lock(mutex_);
            problems_.append(problem);
        };
    }
    QStringList problems()
    {
        // Returns a copy made under the lock, so the caller can inspect it while the sink thread
        // goes on appending.
        const std::lock_guard lock(mutex_);
        return problems_;
    }

private:
    std::mutex mutex_;
    QStringList problems_;
};

// Tests hold the sink in a local variable, so it is destroyed before the recorder and the
// temporary directory of the fixture.
class FileAppLogSinkTest : public ::testing::Test {
protected:
    std::unique_ptr<FileAppLogSink> createSink()
    {
        return createAppLogFileSink(root_.filePath("logs"), failures_.reporter());
    }

    TemporaryStorageRoot root_;
    RecordedFailures failures_;
};

TEST_F(FileAppLogSinkTest, BackToBackEntriesKeepTheirOrderAcrossARotation)
{
    // The file starts 576 bytes below 1 MiB (1,048,576), and the first message alone has 600
    // letters. That entry therefore forces the rotation, and the old content moves aside
    // untouched.
    const QByteArray live(1'048'000, 'L');
    root_.writeFile("logs/quillory.log", live);
    auto sink = createSink();
    const QString big = QString(600, QLatin1Char('b'));
    QByteArray expected = lineOf(big);
    sink->write(entryWith(big));
    // These follow without waiting, so they are queued around the rotation; one lost, repeated or
    // overtaken entry would change the expected bytes.
    for (int index = 0; index < 50; ++index) {
        const QString message = QStringLiteral("entry %1").arg(index);
        sink->write(entryWith(message));
        expected += lineOf(message);
    }

    QCoro::waitFor(sink->flush());

    EXPECT_EQ(root_.readFile("logs/quillory.1.log"), live);
    EXPECT_EQ(root_.readFile("logs/quillory.log"), expected);
    EXPECT_TRUE(failures_.problems().isEmpty());
}

TEST_F(FileAppLogSinkTest, AFailedAppendIsReportedAndLaterWritesStillLand)
{
    auto sink = createSink();
    ASSERT_TRUE(QDir().mkpath(root_.filePath("logs/quillory.log"))); // the live file cannot be opened
    sink->write(entryWith("lost"));
    QCoro::waitFor(sink->flush());
    ASSERT_EQ(failures_.problems().size(), 1);
    // The lost entry is reported whole, so it still reaches standard error.
    EXPECT_TRUE(failures_.problems().constFirst().contains(QStringLiteral("lost")))
        << failures_.problems().constFirst().toStdString();

    // With the directory gone the path can be opened again. The same sink must recover without
    // being recreated, and the failure count stays at one.
    ASSERT_TRUE(QDir(root_.filePath("logs/quillory.log")).removeRecursively());
    sink->write(entryWith("kept"));
    QCoro::waitFor(sink->flush());

    EXPECT_EQ(root_.readFile("logs/quillory.log"), lineOf("kept"));
    EXPECT_EQ(failures_.problems().size(), 1);
}

TEST_F(FileAppLogSinkTest, CloseWritesWhatWasQueuedAndIgnoresLaterEntries)
{
    auto sink = createSink();
    sink->write(entryWith("before close"));

    QCoro::waitFor(sink->close());
    EXPECT_EQ(root_.readFile("logs/quillory.log"), lineOf("before close"));

    sink->write(entryWith("after close"));
    // Destroying the sink before the read gives a wrongly queued entry its last chance to reach
    // the file.
    sink.reset();
    EXPECT_EQ(root_.readFile("logs/quillory.log"), lineOf("before close"));
}

TEST_F(FileAppLogSinkTest, CreatingTheSinkCreatesItsDirectory)
{
    const auto sink = createAppLogFileSink(root_.filePath("support/deeper/logs"));

    EXPECT_TRUE(QFileInfo(root_.filePath("support/deeper/logs")).isDir());
    EXPECT_EQ(sink->liveFilePath(), root_.filePath("support/deeper/logs/quillory.log"));
}

TEST_F(FileAppLogSinkTest, CreatingTheSinkFailsWhenTheDirectoryCannotExist)
{
    // A regular file takes the place of the parent directory, so creating "logs" below it must
    // fail.
    root_.writeFile("occupied", "a file, not a directory");

    EXPECT_THROW(createAppLogFileSink(root_.filePath("occupied/logs")), QuilloryError);
}

TEST(DefaultAppLogFileSinkTest, LivesInLogsUnderTheApplicationSupportDirectory)
{
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/logs";

    const auto sink = createDefaultAppLogFileSink();

    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(defaultAppLogDirectoryPath(), expected);
    EXPECT_EQ(sink->liveFilePath(), expected + "/quillory.log");
    EXPECT_TRUE(QFileInfo(expected).isDir());
}

} // namespace
} // namespace quillory
