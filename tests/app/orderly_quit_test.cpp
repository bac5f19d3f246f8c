#include "support/child_process.h"
#include "support/temporary_storage_root.h"

#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "support/run_to_completion.h"

#include <QDir>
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

} // namespace
} // namespace quillory
