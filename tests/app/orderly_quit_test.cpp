#include "support/child_process.h"
#include "support/small_file_system.h"
#include "support/temporary_storage_root.h"

#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "support/run_to_completion.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace quillory {
namespace {

// Where the program keeps its library and preferences under a sandbox's XDG data directory.
const QString kStorageRoot = QStringLiteral("data/Quillory/Quillory");

struct StoredPrompt {
    QString conversationId;
    QString text;
};

// The prompt written last, read from the library file on a connection of its own.
std::optional<StoredPrompt> lastStoredPrompt(const testing::TemporaryStorageRoot& sandbox)
{
    AppDatabase database(sandbox.filePath(kStorageRoot + QStringLiteral("/data.sqlite")), SystemClock::shared());
    auto prompt = testing::runToCompletion(
        database.read<std::optional<StoredPrompt>>([](SqliteConnection& connection) -> std::optional<StoredPrompt> {
            const auto rows = connection.query(
                QStringLiteral("SELECT conversation_id, draft_text FROM dialogs ORDER BY updated_at DESC LIMIT 1"), {});
            if (rows.empty()) {
                return std::nullopt;
            }
            return StoredPrompt{std::get<QString>(rows.front().at(0)), std::get<QString>(rows.front().at(1))};
        }));
    testing::runToCompletion(database.close());
    return prompt;
}

// Reads the session's lines into `seen` until one equals `line`; false when the session ends or
// stays silent first.
bool readUntil(testing::ChildProcess& session, const QByteArray& line, QByteArray& seen)
{
    while (const std::optional<QByteArray> next = session.nextLine()) {
        seen += *next + '\n';
        if (*next == line) {
            return true;
        }
    }
    return false;
}

// After the session ended: whatever it still printed.
void readRest(testing::ChildProcess& session, QByteArray& seen)
{
    while (const std::optional<QByteArray> next = session.nextLine(1000)) {
        seen += *next + '\n';
    }
}

// The composer's text as the session reported it when its quit started.
QString textAtQuit(const QByteArray& lines)
{
    for (const QByteArray& line : lines.split('\n')) {
        if (line.startsWith("quitting: ")) {
            return QString::fromUtf8(line.mid(10));
        }
    }
    return {};
}

// A session logging out sends SIGTERM; Ctrl+C in a terminal SIGINT. Either used to end the process
// on the spot, losing up to 400 ms of typing and the view state not yet saved.
TEST(OrderlyQuitTest, TermAndInterruptQuitAsClosingTheWindowDoesAndKeepWhatWasTyped)
{
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        testing::TemporaryStorageRoot sandbox;
        testing::ChildProcess session(QStringLiteral(QUILLORY_TYPING_SESSION), {QStringLiteral("type")},
                                      testing::ChildProcess::sandboxEnvironment(sandbox.path()));
        QByteArray lines;
        ASSERT_TRUE(readUntil(session, "typing", lines))
            << lines.toStdString() << session.standardError().toStdString();
        // The user goes on typing: a key every 50 ms keeps the 400 ms autosave from ever firing.
        QThread::msleep(300);

        session.sendSignal(signalNumber);

        ASSERT_TRUE(readUntil(session, "closed", lines)) << signalNumber << lines.toStdString();
        ASSERT_TRUE(session.waitForExit()) << signalNumber;
        EXPECT_EQ(session.exitStatus(), QProcess::NormalExit) << signalNumber << session.standardError().toStdString();
        EXPECT_EQ(session.exitCode(), 0) << signalNumber;
        readRest(session, lines);
        const QString typed = textAtQuit(lines);
        ASSERT_FALSE(typed.isEmpty()) << lines.toStdString();
        const std::optional<StoredPrompt> stored = lastStoredPrompt(sandbox);
        ASSERT_TRUE(stored.has_value()) << signalNumber;
        EXPECT_EQ(stored->text, typed) << signalNumber;
        // The view state names the task that was open.
        EXPECT_TRUE(sandbox.readFile(kStorageRoot + QStringLiteral("/preferences.json"))
                        .contains(stored->conversationId.toUtf8()))
            << signalNumber;
    }
}

// The toasts the session printed.
QStringList toastsIn(const QByteArray& lines)
{
    QStringList toasts;
    for (const QByteArray& line : lines.split('\n')) {
        if (line.startsWith("toast: ")) {
            toasts << QString::fromUtf8(line.mid(7));
        }
    }
    return toasts;
}

// A user types on while the disk under the library fills up, then closes the window. What was
// typed used to go with the process, after a red "Not saved" that gave no reason. Now the first
// failed save says why, the editor logs it, the text waits outside the library (whose disk is
// full) and the next start, once there is room, puts it back into the library.
TEST(FullDiskTypingTest, TextTypedOntoAFullDiskIsToldLoggedKeptAndBackInTheLibraryAtTheNextStart)
{
    testing::TemporaryStorageRoot sandbox;
    // The library's own disk: room for the library, then filled while the session runs.
    const testing::SmallFileSystem disk(sandbox.filePath(QStringLiteral("data")), 16 * 1024 * 1024);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a full disk cannot be made on this machine: " << disk.whyNotMounted().toStdString();
    }
    // The log lives in the library's folder; it is put on a disk with room so that the test can
    // read what was logged while the library's disk was full.
    ASSERT_TRUE(QDir().mkpath(sandbox.filePath(kStorageRoot)));
    ASSERT_TRUE(QDir().mkpath(sandbox.filePath(QStringLiteral("logs"))));
    ASSERT_TRUE(QFile::link(sandbox.filePath(QStringLiteral("logs")), sandbox.filePath(kStorageRoot + "/logs")));
    const QProcessEnvironment environment = testing::ChildProcess::sandboxEnvironment(sandbox.path());

    QByteArray lines;
    QString typed;
    {
        testing::ChildProcess session(QStringLiteral(QUILLORY_TYPING_SESSION), {QStringLiteral("disk-full")},
                                      environment);
        ASSERT_TRUE(readUntil(session, "saved", lines)) << lines.toStdString() << session.standardError().toStdString();
        ASSERT_TRUE(disk.fill());
        session.writeLine("full");
        ASSERT_TRUE(readUntil(session, "typed", lines)) << lines.toStdString();

        session.sendSignal(SIGTERM);

        ASSERT_TRUE(readUntil(session, "closed", lines)) << lines.toStdString();
        ASSERT_TRUE(session.waitForExit());
        EXPECT_EQ(session.exitStatus(), QProcess::NormalExit) << session.standardError().toStdString();
        EXPECT_EQ(session.exitCode(), 0);
        readRest(session, lines);
        typed = textAtQuit(lines);
    }
    ASSERT_TRUE(typed.contains(QStringLiteral("Typed while the disk is full"))) << lines.toStdString();
    const QStringList told = toastsIn(lines).filter(QStringLiteral("could not save your text"));
    ASSERT_FALSE(told.isEmpty()) << lines.toStdString();
    EXPECT_TRUE(told.front().contains(QStringLiteral("the disk is full"))) << told.front().toStdString();
    const QDir unsaved(sandbox.filePath(QStringLiteral("config/Quillory/Quillory/unsaved")));
    EXPECT_EQ(unsaved.entryList(QDir::Files).size(), 1) << "the text waits outside the library";

    disk.makeRoom();
    lines.clear();
    {
        testing::ChildProcess session(QStringLiteral(QUILLORY_TYPING_SESSION), {QStringLiteral("look")}, environment);
        ASSERT_TRUE(readUntil(session, "ready", lines)) << lines.toStdString() << session.standardError().toStdString();
        session.sendSignal(SIGTERM);
        ASSERT_TRUE(session.waitForExit());
    }
    EXPECT_TRUE(lines.contains("composer: " + typed.toUtf8())) << "the text is back in its prompt";
    EXPECT_FALSE(toastsIn(lines).filter(QStringLiteral("is back in its prompt")).isEmpty()) << lines.toStdString();
    const std::optional<StoredPrompt> stored = lastStoredPrompt(sandbox);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->text, typed) << "nothing typed is lost";
    EXPECT_TRUE(unsaved.entryList(QDir::Files).isEmpty()) << "the kept copy goes once the text is in the library";

    const QString log = QString::fromUtf8(sandbox.readFile(QStringLiteral("logs/quillory.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("[storage] autosave failed"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("text that could not be saved is kept for the next start")));
    EXPECT_TRUE(log.contains(QStringLiteral("text kept at the last quit was restored")));
    EXPECT_FALSE(log.contains(QStringLiteral("unhandled zone error"))) << "the editor handles the failure itself";
}

} // namespace
} // namespace quillory
