#include "app/typing_session_child.h"
#include "support/small_file_system.h"
#include "support/temporary_storage_root.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace quillory {
namespace {

using testing::kSandboxStorageRoot;
using testing::TypingSessionChild;

QString libraryFileIn(const testing::TemporaryStorageRoot& sandbox)
{
    return sandbox.filePath(kSandboxStorageRoot + QStringLiteral("/data.sqlite"));
}

// A session logging out sends SIGTERM; Ctrl+C in a terminal SIGINT. Either used to end the process
// on the spot, losing up to 400 ms of typing and the view state not yet saved.
TEST(OrderlyQuitTest, TermAndInterruptQuitAsClosingTheWindowDoesAndKeepWhatWasTyped)
{
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        testing::TemporaryStorageRoot sandbox;
        TypingSessionChild session(QStringLiteral("type"), testing::ChildProcess::sandboxEnvironment(sandbox.path()));
        ASSERT_TRUE(session.readUntil("typing")) << session.transcript();
        // The user goes on typing: a key every 50 ms keeps the 400 ms autosave from ever firing.
        QThread::msleep(300);

        session.process().sendSignal(signalNumber);

        ASSERT_TRUE(session.readUntil("closed")) << signalNumber << session.transcript();
        ASSERT_TRUE(session.process().waitForExit()) << signalNumber;
        EXPECT_EQ(session.process().exitStatus(), QProcess::NormalExit) << signalNumber << session.transcript();
        EXPECT_EQ(session.process().exitCode(), 0) << signalNumber;
        session.readRest();
        const QString typed = session.textAtQuit();
        ASSERT_FALSE(typed.isEmpty()) << session.transcript();
        const std::optional<testing::StoredPrompt> stored = testing::lastStoredPrompt(libraryFileIn(sandbox));
        ASSERT_TRUE(stored.has_value()) << signalNumber;
        EXPECT_EQ(stored->text, typed) << signalNumber;
        // The view state names the task that was open.
        EXPECT_TRUE(sandbox.readFile(kSandboxStorageRoot + QStringLiteral("/preferences.json"))
                        .contains(stored->conversationId.toUtf8()))
            << signalNumber;
    }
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
    QUILLORY_SKIP_UNLESS_MOUNTED(disk);
    // The log lives in the library's folder; it is put on a disk with room so that the test can
    // read what was logged while the library's disk was full.
    ASSERT_TRUE(QDir().mkpath(sandbox.filePath(kSandboxStorageRoot)));
    ASSERT_TRUE(QDir().mkpath(sandbox.filePath(QStringLiteral("logs"))));
    ASSERT_TRUE(QFile::link(sandbox.filePath(QStringLiteral("logs")), sandbox.filePath(kSandboxStorageRoot + "/logs")));
    const QProcessEnvironment environment = testing::ChildProcess::sandboxEnvironment(sandbox.path());

    QString typed;
    QStringList toasts;
    {
        TypingSessionChild session(QStringLiteral("disk-full"), environment);
        ASSERT_TRUE(session.readUntil("saved")) << session.transcript();
        ASSERT_TRUE(disk.fill());
        session.process().writeLine("full");
        ASSERT_TRUE(session.readUntil("typed")) << session.transcript();

        session.process().sendSignal(SIGTERM);

        ASSERT_TRUE(session.readUntil("closed")) << session.transcript();
        ASSERT_TRUE(session.process().waitForExit());
        EXPECT_EQ(session.process().exitStatus(), QProcess::NormalExit) << session.transcript();
        EXPECT_EQ(session.process().exitCode(), 0);
        session.readRest();
        typed = session.textAtQuit();
        toasts = session.toasts();
        ASSERT_TRUE(typed.contains(QStringLiteral("Typed while the disk is full"))) << session.transcript();
    }
    const QStringList told = toasts.filter(QStringLiteral("could not save your text"));
    ASSERT_FALSE(told.isEmpty()) << toasts.join('\n').toStdString();
    EXPECT_TRUE(told.front().contains(QStringLiteral("the disk is full"))) << told.front().toStdString();
    const QDir unsaved(sandbox.filePath(testing::kSandboxUnsavedFolder));
    EXPECT_EQ(unsaved.entryList(QDir::Files).size(), 1) << "the text waits outside the library";

    disk.makeRoom();
    {
        TypingSessionChild session(QStringLiteral("look"), environment);
        ASSERT_TRUE(session.readUntil("ready")) << session.transcript();
        session.process().sendSignal(SIGTERM);
        ASSERT_TRUE(session.process().waitForExit());
        EXPECT_TRUE(session.lines().contains("composer: " + typed.toUtf8())) << "the text is back in its prompt";
        EXPECT_FALSE(session.toasts().filter(QStringLiteral("is back in its prompt")).isEmpty())
            << session.transcript();
    }
    const std::optional<testing::StoredPrompt> stored = testing::lastStoredPrompt(libraryFileIn(sandbox));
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
