// The library file deleted under the running program: the program still holds the whole library
// through its open file, and must not let it go. Writing it back used to drop what was typed after
// the delete; closing the window or a session logging out used to end the process without it, and
// the next start made a new, empty library.
#include "app/typing_session_child.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

namespace quillory {
namespace {

using testing::kSandboxStorageRoot;
using testing::TypingSessionChild;

const QByteArray kFirstText = "The first task's prompt.";
const QByteArray kSecondText = "The second task, written before the file went.";
const QByteArray kLaterText = " Typed after the file went.";

enum class Ending {
    // "Write library back" in the alert.
    writeBackNow,
    // "Not now", then the window closed, and "Write back" asked there.
    closeAndWriteBack,
    // A session logging out while the alert is open: nobody can answer.
    terminateWhileAlertIsOpen,
    // "Not now", then a session logging out.
    terminateAfterNotNow,
    // Another file put at the path meanwhile, then a session logging out: that file is kept.
    terminateWithThePathTaken,
    // A session logging out right after the delete, before any write has met it.
    terminateBeforeAnyWriteNoticed,
};

const char* nameOf(Ending ending)
{
    switch (ending) {
    case Ending::writeBackNow:
        return "write back now";
    case Ending::closeAndWriteBack:
        return "close and write back";
    case Ending::terminateWhileAlertIsOpen:
        return "SIGTERM while the alert is open";
    case Ending::terminateAfterNotNow:
        return "SIGTERM after Not now";
    case Ending::terminateWithThePathTaken:
        return "SIGTERM with the path taken";
    case Ending::terminateBeforeAnyWriteNoticed:
        return "SIGTERM before any write noticed";
    }
    return "";
}

// Another library, made by someone else, at `path`.
void putOtherLibraryAt(const QString& path)
{
    AppDatabase other(path, SystemClock::shared());
    testing::runToCompletion(other.read<int>([](SqliteConnection&) { return 0; }));
    testing::runToCompletion(other.close());
}

TEST(LibraryFileGoneTest, TheOpenLibraryAndWhatWasTypedAfterTheDeleteOutliveTheProgram)
{
    for (const Ending ending :
         {Ending::writeBackNow, Ending::closeAndWriteBack, Ending::terminateWhileAlertIsOpen,
          Ending::terminateAfterNotNow, Ending::terminateWithThePathTaken, Ending::terminateBeforeAnyWriteNoticed}) {
        SCOPED_TRACE(nameOf(ending));
        testing::TemporaryStorageRoot sandbox;
        const QProcessEnvironment environment = testing::ChildProcess::sandboxEnvironment(sandbox.path());
        const QString path = sandbox.filePath(kSandboxStorageRoot + QStringLiteral("/data.sqlite"));
        const QString besidePath =
            sandbox.filePath(kSandboxStorageRoot + QStringLiteral("/data (written back).sqlite"));
        const bool typesAfterTheDelete = ending != Ending::terminateBeforeAnyWriteNoticed;
        const QString typed = QString::fromUtf8(typesAfterTheDelete ? kSecondText + kLaterText : kSecondText);
        {
            TypingSessionChild session(QStringLiteral("commands"), environment);
            ASSERT_TRUE(session.readUntil("ready")) << session.transcript();
            ASSERT_EQ(session.ask("type " + kFirstText, "typed"), "typed saved") << session.transcript();
            ASSERT_EQ(session.ask("new-task", "new task"), "new task");
            ASSERT_EQ(session.ask("type " + kSecondText, "typed"), "typed saved") << session.transcript();

            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
                QFile::remove(path + suffix);
            }
            if (ending == Ending::terminateWithThePathTaken) {
                putOtherLibraryAt(path);
            }
            if (typesAfterTheDelete) {
                ASSERT_EQ(session.ask("type " + kLaterText, "typed"), "typed unsaved") << session.transcript();
                const std::optional<QByteArray> alert = session.ask("wait-alert", "alert: ");
                ASSERT_EQ(alert, "alert: Quillory can no longer save to its library file.") << session.transcript();
            }

            switch (ending) {
            case Ending::writeBackNow:
                ASSERT_EQ(session.ask("answer libraryFileMovedWriteBackButton", "answered"), "answered");
                ASSERT_EQ(session.ask("wait-reload", "reloaded"), "reloaded") << session.transcript();
                EXPECT_EQ(session.ask("composer", "composer: "), "composer: " + typed.toUtf8());
                EXPECT_EQ(session.readUntilPrefix("saved: "), "saved: yes") << "saved into the written-back library";
                EXPECT_TRUE(session.toasts().contains(
                    QStringLiteral("The library was written back with the text you typed meanwhile.")))
                    << session.transcript();
                session.process().sendSignal(SIGTERM);
                break;
            case Ending::closeAndWriteBack:
                ASSERT_EQ(session.ask("answer libraryFileMovedLaterButton", "answered"), "answered");
                EXPECT_EQ(session.ask("close", "question: "),
                          "question: libraryWriteBackBeforeQuitDialog: Quillory can no longer save to its library "
                          "file.")
                    << session.transcript();
                ASSERT_EQ(session.ask("answer libraryWriteBackBeforeQuitButton", "answered"), "answered");
                break;
            case Ending::terminateWhileAlertIsOpen:
            case Ending::terminateBeforeAnyWriteNoticed:
                session.process().sendSignal(SIGTERM);
                break;
            case Ending::terminateAfterNotNow:
            case Ending::terminateWithThePathTaken:
                ASSERT_EQ(session.ask("answer libraryFileMovedLaterButton", "answered"), "answered");
                session.process().sendSignal(SIGTERM);
                break;
            }
            ASSERT_TRUE(session.process().waitForExit()) << session.transcript();
            EXPECT_EQ(session.process().exitStatus(), QProcess::NormalExit) << session.transcript();
            EXPECT_EQ(session.process().exitCode(), 0);
        }

        // The library is back, whole and sound: at its path, or beside the file someone put there.
        const QString library = ending == Ending::terminateWithThePathTaken ? besidePath : path;
        ASSERT_TRUE(QFile::exists(library)) << QDir(QFileInfo(path).absolutePath()).entryList().join(' ').toStdString();
        EXPECT_TRUE(testing::passesIntegrityCheck(library));
        EXPECT_EQ(testing::storedTaskCount(library), 2);
        if (ending == Ending::terminateWithThePathTaken) {
            EXPECT_EQ(testing::storedTaskCount(path), 0) << "the file at the path is left as it was";
            continue;
        }
        if (ending != Ending::writeBackNow && typesAfterTheDelete) {
            // What the library could not take waits outside it, and the next start puts it in.
            const QDir unsaved(sandbox.filePath(testing::kSandboxUnsavedFolder));
            ASSERT_EQ(unsaved.entryList(QDir::Files).size(), 1);
            EXPECT_GT(QFileInfo(unsaved.filePath(unsaved.entryList(QDir::Files).front())).size(), 0);
            TypingSessionChild next(QStringLiteral("look"), environment);
            ASSERT_TRUE(next.readUntil("ready")) << next.transcript();
            EXPECT_TRUE(next.lines().contains("composer: " + typed.toUtf8())) << next.transcript();
            next.process().sendSignal(SIGTERM);
            ASSERT_TRUE(next.process().waitForExit());
        }
        const std::optional<testing::StoredPrompt> stored = testing::lastStoredPrompt(path);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->text, typed) << "nothing typed is lost";
        EXPECT_EQ(testing::storedTaskCount(path), 2);
    }
}

} // namespace
} // namespace quillory
