// The whole home on one disk that fills up while the program runs, as on most machines: the
// library, the preferences, the text kept outside the library and the log all lose their room at
// once. Closing used to rename empty files over the preferences and the kept text, and to quit
// without a word while the text could be kept nowhere.
#include "app/typing_session_child.h"
#include "support/small_file_system.h"
#include "support/temporary_storage_root.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>

namespace quillory {
namespace {

using testing::kSandboxStorageRoot;
using testing::TypingSessionChild;

constexpr qint64 kHomeBytes = 24 * 1024 * 1024;

class FullHomeCloseTest : public ::testing::Test {
protected:
    FullHomeCloseTest()
        : home(outer.filePath(QStringLiteral("home")))
        , disk(home, kHomeBytes)
    {
    }

    void SetUp() override
    {
        QUILLORY_SKIP_UNLESS_MOUNTED(disk);
        environment = testing::ChildProcess::sandboxEnvironment(home);
    }

    QString preferencesPath() const { return home + QLatin1Char('/') + kSandboxStorageRoot + "/preferences.json"; }
    QString libraryPath() const { return home + QLatin1Char('/') + kSandboxStorageRoot + "/data.sqlite"; }

    QByteArray logFile() const
    {
        QFile file(home + QLatin1Char('/') + kSandboxStorageRoot + "/logs/quillory.log");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QByteArray preferences() const
    {
        QFile file(preferencesPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A first session writes a prompt and quits as a session logging out would, leaving its view
    // state in the preferences.
    void seedLibrary()
    {
        TypingSessionChild session(QStringLiteral("commands"), environment);
        ASSERT_TRUE(session.readUntil("ready")) << session.transcript();
        ASSERT_EQ(session.ask("type Written before the disk filled up.", "typed"), "typed saved")
            << session.transcript();
        session.process().sendSignal(SIGTERM);
        ASSERT_TRUE(session.process().waitForExit()) << session.transcript();
        ASSERT_TRUE(nlohmann::json::accept(preferences().toStdString())) << preferences().toStdString();
    }

    // Starts a session, lets its start-up writes settle, remembers the preferences as they are and
    // fills the disk; then types onto it.
    void typeOntoAFullHome(TypingSessionChild& session)
    {
        ASSERT_TRUE(session.readUntil("ready")) << session.transcript();
        QThread::msleep(1500);
        lastGoodPreferences = preferences();
        ASSERT_TRUE(disk.fill());
        ASSERT_EQ(session.ask("paste 20", "pasted"), "pasted") << session.transcript();
        const QStringList told = session.toasts().filter(QStringLiteral("could not save your text"));
        ASSERT_FALSE(told.isEmpty()) << session.transcript();
        EXPECT_TRUE(told.front().contains(QStringLiteral("the disk is full")));
    }

    // Every file the program left in the home: none of them may be empty.
    QStringList emptyFiles() const
    {
        QStringList empty;
        QDirIterator files(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file = files.nextFileInfo();
            if (file.size() == 0 && file.fileName() != QStringLiteral(".filler") &&
                !file.fileName().endsWith(QStringLiteral(".lock"))) {
                empty << QDir(home).relativeFilePath(file.filePath());
            }
        }
        return empty;
    }

    testing::TemporaryStorageRoot outer;
    QString home;
    testing::SmallFileSystem disk;
    QProcessEnvironment environment;
    QByteArray lastGoodPreferences;
};

TEST_F(FullHomeCloseTest, ClosingAsksWhenTheTextCanBeKeptNowhereAndSavesItOnceThereIsRoom)
{
    seedLibrary();
    TypingSessionChild session(QStringLiteral("commands"), environment);
    typeOntoAFullHome(session);

    EXPECT_EQ(session.ask("close", "question: "),
              "question: unsavedTextBeforeQuitDialog: Your text could not be saved: the disk is full.")
        << session.transcript();
    EXPECT_EQ(preferences(), lastGoodPreferences) << "a failed save leaves the last good preferences";

    ASSERT_EQ(session.ask("answer unsavedTextCancelButton", "answered"), "answered");
    EXPECT_FALSE(session.process().waitForExit(1000)) << "Cancel keeps the window open";
    disk.makeRoom();
    session.process().writeLine("close");
    ASSERT_TRUE(session.process().waitForExit()) << session.transcript();
    EXPECT_EQ(session.process().exitCode(), 0);
    session.readRest();
    EXPECT_EQ(session.lines().count("question: "), 1) << "the second close asks nothing: " << session.transcript();
    // Every failure reached a log: the log file's disk was full too, so what did not fit went to
    // standard error.
    const QByteArray logged = session.process().standardError() + logFile();
    EXPECT_TRUE(logged.contains("[storage] autosave failed")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("[storage] text that could not be saved could not be kept either"));

    const std::optional<testing::StoredPrompt> stored = testing::lastStoredPrompt(libraryPath());
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->text.contains(QStringLiteral("Typed while the disk is full"))) << "nothing typed is lost";
    EXPECT_TRUE(nlohmann::json::accept(preferences().toStdString())) << preferences().toStdString();
    EXPECT_FALSE(QFile::exists(preferencesPath() + QStringLiteral(".corrupt")));
    EXPECT_EQ(emptyFiles(), QStringList());
}

// When the user quits anyway, or nobody can answer (a session logging out), the text typed onto
// the full disk is gone, but nothing else is: the preferences are the last good ones and no empty
// file is left to be taken for a kept text at the next start.
TEST_F(FullHomeCloseTest, QuittingAnywayLeavesTheLastGoodPreferencesAndNoEmptyFiles)
{
    seedLibrary();
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "Quit anyway");
        {
            TypingSessionChild session(QStringLiteral("commands"), environment);
            typeOntoAFullHome(session);
            if (bySignal) {
                session.process().sendSignal(SIGTERM);
            } else {
                ASSERT_TRUE(session.ask("close", "question: ").has_value()) << session.transcript();
                ASSERT_EQ(session.ask("answer unsavedTextQuitAnywayButton", "answered"), "answered");
            }
            ASSERT_TRUE(session.process().waitForExit()) << session.transcript();
            EXPECT_EQ(session.process().exitStatus(), QProcess::NormalExit) << session.transcript();
            EXPECT_EQ(session.process().exitCode(), 0);
        }
        EXPECT_EQ(preferences(), lastGoodPreferences);
        EXPECT_EQ(emptyFiles(), QStringList());
        disk.makeRoom();

        const std::optional<testing::StoredPrompt> stored = testing::lastStoredPrompt(libraryPath());
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->text, QStringLiteral("Written before the disk filled up."));

        // The next start finds nothing to complain about: no damaged preferences, no unreadable text.
        TypingSessionChild next(QStringLiteral("look"), environment);
        ASSERT_TRUE(next.readUntil("ready")) << next.transcript();
        next.process().sendSignal(SIGTERM);
        ASSERT_TRUE(next.process().waitForExit());
        EXPECT_TRUE(next.toasts().filter(QStringLiteral("could not be read")).isEmpty()) << next.transcript();
        EXPECT_FALSE(QFile::exists(preferencesPath() + QStringLiteral(".corrupt"))) << "the preferences were kept";
    }
}

} // namespace
} // namespace quillory
