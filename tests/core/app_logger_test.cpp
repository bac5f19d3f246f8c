/*
 * Follows log entries from the logger's calls to either a console printer or a sink made by a
 * replaceable factory. The fixture fixes the clock, collects console lines and points the factory
 * at a real file in a temporary folder; tests about opening and closing swap in a recording sink
 * instead. Entries go to the console before initialisation, after closing and when no sink could
 * be made, and to the sink in between. Tasks are driven to their end with QCoro::waitFor, and a
 * flush comes before the file's text is checked.
 */
#include "core/utils/app_logger.h"

#include "core/quillory_error.h"
#include "core/utils/file_app_log_sink.h"
#include "support/temporary_storage_root.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QPromise>
#include <qcoro/qcorofuture.h>

namespace quillory {
namespace {

using testing::TemporaryStorageRoot;

constexpr qint64 kLoggerTime = 1'741'338'301'123'456;
const QString kLoggerTimeText = QStringLiteral("2025-03-07T09:05:01.123456Z");
// Built from kLoggerTimeText, so it has to be defined after it: these objects are initialised in
// the order they stand in the file.
const QByteArray kInitializedLine =
    kLoggerTimeText.toUtf8() +
    " [INFO] [app] app logger initialized {\"console\":false,\"file\":true,\"minimumLevel\":\"info\"}\n";

// Keeps what the logger hands to its sink, to see the calls the logger makes.
class RecordingSink final : public AppLogSink {
public:
    struct Record {
        std::vector<AppLogEntry> entries;
        int flushes = 0;
        int closes = 0;
    };
    // The default gate is already finished, so close() passes straight through it.
    explicit RecordingSink(std::shared_ptr<Record> record, QFuture<void> closeGate = QtFuture::makeReadyFuture())
        : record_(std::move(record))
        , closeGate_(std::move(closeGate))
    {
    }

    void write(const AppLogEntry& entry) override { record_->entries.push_back(entry); }
    QCoro::Task<> flush() override
    {
        ++record_->flushes;
        co_return;
    }
    QCoro::Task<> close() override
    {
        // The count is raised after the gate, so `closes` stays 0 as long as a test holds the
        // close back.
        co_await closeGate_;
        ++record_->closes;
    }

private:
    // Shared with the test, because the fixture's destructor may close the sink after the test's
    // own variables are gone.
    std::shared_ptr<Record> record_;
    QFuture<void> closeGate_;
};

class AppLoggerTest : public ::testing::Test {
protected:
    AppLoggerTest()
    {
        logger_.setMicrosecondClock([] { return kLoggerTime; });
        logger_.setConsolePrinter([this](const QString& text) { console_.append(text); });
        logger_.setSinkFactory([this]() -> std::unique_ptr<AppLogSink> {
            ++sinksCreated_;
            return createAppLogFileSink(root_.filePath("logs"));
        });
    }
    // Runs before the members are destroyed, so the printer and the factory, which reach them
    // through `this`, and the files under root_ are still there during the close.
    ~AppLoggerTest() override { QCoro::waitFor(logger_.close()); }

    // A missing file reads as empty, so a size can be taken before the log exists.
    QByteArray logFile() const { return root_.exists("logs/quillory.log") ? root_.readFile("logs/quillory.log") : ""; }

    // The text that one logging call adds to the file.
    template <typename Log> std::string blockWrittenBy(Log log)
    {
        // Flushing first brings earlier entries, such as the initialisation line, into the file;
        // otherwise they could be counted as part of this block.
        QCoro::waitFor(logger_.flush());
        const qsizetype before = logFile().size();
        log();
        QCoro::waitFor(logger_.flush());
        return logFile().mid(before).toStdString();
    }

    TemporaryStorageRoot root_;
    AppLogger logger_;
    QStringList console_;
    int sinksCreated_ = 0;
};

TEST_F(AppLoggerTest, BeforeInitializationEntriesGoToTheConsoleOnly)
{
    logger_.warning("early problem", "storage", {{"path", "a"}}, QStringLiteral("boom"), QStringLiteral("#0 main\n"));
    logger_.info("early note", "app");

    EXPECT_EQ(console_,
              QStringList({kLoggerTimeText + " [WARN] [storage] early problem {\"path\":\"a\"} error=boom\n#0 main",
                           kLoggerTimeText + " [INFO] [app] early note"}));
    // Says more than the missing file does: logging alone does not even ask for a sink.
    EXPECT_EQ(sinksCreated_, 0);
    EXPECT_FALSE(root_.exists("logs/quillory.log"));
}

TEST_F(AppLoggerTest, InitializationStartsTheFileWithItsOwnEntry)
{
    logger_.info("early note", "app");

    QCoro::waitFor(logger_.initialize());
    QCoro::waitFor(logger_.flush());

    EXPECT_TRUE(logger_.isInitialized());
    EXPECT_EQ(logger_.configuration(), AppLogConfiguration::currentBuild());
    EXPECT_EQ(logFile(), kInitializedLine);
    EXPECT_EQ(console_.size(), 1) << "only the entry from before initialisation";
}

TEST_F(AppLoggerTest, WritesEachEntryAsItsBlock)
{
    QCoro::waitFor(logger_.initialize());
    const QString thousand(1000, QLatin1Char('x'));
    const QByteArray cut = QByteArray(400, 'x') + "...";
    // A detail of 1000 characters comes out as 400 and three dots, while the same text passed as
    // the error keeps its full length. `b` is put before `a` so that sorted keys would fail the
    // comparison.
    const struct {
        const char* name;
        std::function<void(AppLogger&)> log;
        QByteArray expected;
    } cases[] = {
        {"warning with a stack trace ends with the trace and an empty line",
         [](AppLogger& logger) {
             logger.warning("restore failed", "window", {}, QStringLiteral("no screen"),
                            QStringLiteral("#0 a\n#1 b\n"));
         },
         " [WARN] [window] restore failed error=no screen\n#0 a\n#1 b\n\n"},
        {"a long detail is cut, a long error is written whole",
         [&](AppLogger& logger) {
             logger.error("import failed", "storage", {{"name", thousand.toStdString()}}, thousand);
         },
         " [ERROR] [storage] import failed {\"name\":\"" + cut + "\"} error=" + thousand.toUtf8() + "\n"},
        {"nested details keep their order and are cut inside",
         [&](AppLogger& logger) {
             logger.info("synced", "sync",
                         {{"status", "DONE"}, {"counts", {{"b", 2}, {"a", 1}}}, {"notes", {thousand.toStdString()}}});
         },
         " [INFO] [sync] synced {\"status\":\"DONE\",\"counts\":{\"b\":2,\"a\":1},\"notes\":[\"" + cut + "\"]}\n"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(blockWrittenBy([&] { testCase.log(logger_); }),
                  (kLoggerTimeText.toUtf8() + testCase.expected).toStdString());
    }
    EXPECT_TRUE(console_.isEmpty());
}

TEST_F(AppLoggerTest, ACallDuringAnInitializationJoinsIt)
{
    // The first sink's close waits for the gate, so the second call surely arrives while the first runs.
    QPromise<void> gate;
    gate.start();
    std::vector<std::shared_ptr<RecordingSink::Record>> records;
    // Takes the place of the fixture's factory, so no file is opened. Just the first sink gets the
    // gate; the one that replaces it has a finished one.
    logger_.setSinkFactory([&]() -> std::unique_ptr<AppLogSink> {
        records.push_back(std::make_shared<RecordingSink::Record>());
        if (records.size() == 1) {
            return std::make_unique<RecordingSink>(records.back(), gate.future());
        }
        return std::make_unique<RecordingSink>(records.back());
    });
    QCoro::waitFor(logger_.initialize());
    ASSERT_EQ(records.size(), 1u);

    // Both calls have to be made before the gate opens. Waiting for `first` ahead of gate.finish()
    // would never return, since it is suspended in the old sink's close.
    auto first = logger_.initialize();
    auto second = logger_.initialize();
    gate.finish();
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));

    ASSERT_EQ(records.size(), 2u) << "the second call joined the first instead of opening a third sink";
    EXPECT_EQ(records[0]->closes, 1);
    EXPECT_EQ(records[1]->closes, 0);
    EXPECT_EQ(records[1]->entries.size(), 1u) << "one initialisation entry";
}

TEST_F(AppLoggerTest, ReinitializingClosesTheOldSinkAndCloseReturnsToTheConsole)
{
    std::vector<std::shared_ptr<RecordingSink::Record>> records;
    logger_.setSinkFactory([&records]() -> std::unique_ptr<AppLogSink> {
        records.push_back(std::make_shared<RecordingSink::Record>());
        return std::make_unique<RecordingSink>(records.back());
    });

    QCoro::waitFor(logger_.initialize());
    // The earlier call has ended, so this one has nothing to join: it opens a second sink and
    // closes the first.
    QCoro::waitFor(logger_.initialize());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->closes, 1);
    EXPECT_EQ(records[1]->closes, 0);

    QCoro::waitFor(logger_.close());
    logger_.info("after close", "app");

    EXPECT_FALSE(logger_.isInitialized());
    EXPECT_EQ(records[1]->closes, 1);
    EXPECT_EQ(records[1]->entries.size(), 1u) << "only the initialisation entry";
    EXPECT_EQ(console_, QStringList({kLoggerTimeText + " [INFO] [app] after close"}));
}

TEST_F(AppLoggerTest, WithoutALogFileTheFailureAndEveryLaterEntryGoToTheConsole)
{
    // The exception must stay inside initialize(), which still ends normally and leaves the logger
    // marked as initialised.
    logger_.setSinkFactory([]() -> std::unique_ptr<AppLogSink> {
        throw QuilloryError(QStringLiteral("Could not create the log directory /nowhere."));
    });

    QCoro::waitFor(logger_.initialize());
    logger_.error("later failure", "storage");
    QCoro::waitFor(logger_.flush());

    EXPECT_TRUE(logger_.isInitialized());
    // The three are the failure, the initialisation entry and the later error.
    ASSERT_EQ(console_.size(), 3);
    EXPECT_EQ(console_.first(), kLoggerTimeText +
                                    " [ERROR] [app] app log file sink initialization failed error=Could not "
                                    "create the log directory /nowhere.");
    // Compared by prefix, which leaves the details after the message unchecked.
    EXPECT_TRUE(console_[1].startsWith(kLoggerTimeText + " [INFO] [app] app logger initialized"))
        << console_[1].toStdString();
    EXPECT_EQ(console_.last(), kLoggerTimeText + " [ERROR] [storage] later failure");
}

} // namespace
} // namespace quillory
