#include "app/startup/single_instance_guard.h"

#include "support/child_process.h"
#include "support/temporary_storage_root.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace quillory {
namespace {

using Claim = SingleInstanceGuard::Claim;

// Generous: a sanitizer build of the helper process starts slowly on a busy machine.
constexpr int kWaitMilliseconds = 30000;

TEST(SingleInstanceGuardTest, ASecondStartOnTheSameRootHandsOverToTheFirst)
{
    testing::TemporaryStorageRoot parent;
    const QString root = parent.filePath(QStringLiteral("library"));
    SingleInstanceGuard first(root);
    QSignalSpy raised(&first, &SingleInstanceGuard::activationRequested);

    ASSERT_EQ(first.claim(), Claim::acquired);
    EXPECT_TRUE(QFile::exists(QDir(root).filePath(SingleInstanceGuard::kLockFileName)));

    // Another spelling of the same directory is the same library.
    SingleInstanceGuard second(root + QStringLiteral("/./"));
    EXPECT_EQ(second.claim(), Claim::heldElsewhere);
    ASSERT_TRUE(raised.wait(kWaitMilliseconds));
    EXPECT_EQ(raised.count(), 1);
}

TEST(SingleInstanceGuardTest, TheLibraryIsFreeAgainOnceItsHolderGoes)
{
    testing::TemporaryStorageRoot root;
    auto first = std::make_unique<SingleInstanceGuard>(root.path());
    ASSERT_EQ(first->claim(), Claim::acquired);
    first.reset();

    SingleInstanceGuard next(root.path());
    QSignalSpy raised(&next, &SingleInstanceGuard::activationRequested);
    ASSERT_EQ(next.claim(), Claim::acquired);
    SingleInstanceGuard later(root.path());
    EXPECT_EQ(later.claim(), Claim::heldElsewhere);
    EXPECT_TRUE(raised.wait(kWaitMilliseconds));
}

TEST(SingleInstanceGuardTest, DifferentRootsAreDifferentLibraries)
{
    testing::TemporaryStorageRoot parent;
    SingleInstanceGuard one(parent.filePath(QStringLiteral("one")));
    SingleInstanceGuard two(parent.filePath(QStringLiteral("two")));

    EXPECT_EQ(one.claim(), Claim::acquired);
    EXPECT_EQ(two.claim(), Claim::acquired);
}

TEST(SingleInstanceGuardTest, AnUnwritableRootLetsStartUpGoOn)
{
    testing::TemporaryStorageRoot parent;
    parent.writeFile(QStringLiteral("file"), "not a directory");

    SingleInstanceGuard guard(parent.filePath(QStringLiteral("file/library")));

    EXPECT_EQ(guard.claim(), Claim::unavailable);
}

TEST(SingleInstanceGuardTest, ServerNamesFollowTheDirectoryNotItsSpelling)
{
    testing::TemporaryStorageRoot parent;
    ASSERT_TRUE(QDir(parent.path()).mkpath(QStringLiteral("library/inner")));
    ASSERT_TRUE(QFile::link(parent.filePath(QStringLiteral("library")), parent.filePath(QStringLiteral("alias"))));
    const QString name = SingleInstanceGuard::serverName(parent.filePath(QStringLiteral("library")));

    const struct {
        const char* spelling;
        bool sameLibrary;
    } cases[] = {
        {"library/", true}, {"library/inner/..", true}, {"alias", true}, {"library/inner", false}, {"other", false},
    };
    for (const auto& spelling : cases) {
        EXPECT_EQ(SingleInstanceGuard::serverName(parent.filePath(QString::fromLatin1(spelling.spelling))) == name,
                  spelling.sameLibrary)
            << spelling.spelling;
    }
}

// A helper process that holds a root's lock, as the program does while it runs. It keeps the
// test's own environment: the socket it listens on lies in the machine's temporary folder, where
// this test's guards must find it.
class LockHolder {
public:
    explicit LockHolder(const QString& root)
        : root_(root)
        , helper_(QStringLiteral(QUILLORY_SINGLE_INSTANCE_HOLDER), {root}, QProcessEnvironment::systemEnvironment())
    {
    }
    // Killed, the helper cannot take its socket away itself.
    ~LockHolder()
    {
        helper_.killHard();
        QLocalServer::removeServer(SingleInstanceGuard::serverName(root_));
    }

    // The next line the helper prints, or empty when none comes in time.
    QByteArray nextLine() { return helper_.nextLine(kWaitMilliseconds).value_or(QByteArray()); }

    // SIGKILL: no destructor runs, the lock and socket files stay behind.
    void killHard() { helper_.killHard(); }

private:
    QString root_;
    testing::ChildProcess helper_;
};

TEST(SingleInstanceGuardProcessTest, AnotherProcessHoldingTheLibraryIsAskedToComeForward)
{
    testing::TemporaryStorageRoot root;
    LockHolder holder(root.path());
    ASSERT_EQ(holder.nextLine(), "acquired");
    // A session lasts for hours: a lock written long ago by a live process is still held.
    QFile lock(root.filePath(SingleInstanceGuard::kLockFileName));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    lock.close();

    SingleInstanceGuard guard(root.path());

    EXPECT_EQ(guard.claim(), Claim::heldElsewhere);
    EXPECT_EQ(holder.nextLine(), "activation requested");
}

TEST(SingleInstanceGuardProcessTest, ALockLeftByAKilledProcessIsTakenOver)
{
    testing::TemporaryStorageRoot root;
    LockHolder holder(root.path());
    ASSERT_EQ(holder.nextLine(), "acquired");
    holder.killHard();
    ASSERT_TRUE(root.exists(SingleInstanceGuard::kLockFileName));

    SingleInstanceGuard next(root.path());
    QSignalSpy raised(&next, &SingleInstanceGuard::activationRequested);
    ASSERT_EQ(next.claim(), Claim::acquired);

    // The dead process's socket name is answered by the new holder.
    SingleInstanceGuard later(root.path());
    EXPECT_EQ(later.claim(), Claim::heldElsewhere);
    EXPECT_TRUE(raised.wait(kWaitMilliseconds));
}

// A program killed between creating the lock file and writing its name into it leaves the file
// empty; the library must not stay locked for ever.
TEST(SingleInstanceGuardTest, AnEmptyLockLeftByAProgramKilledWhileTakingItIsTakenOver)
{
    testing::TemporaryStorageRoot root;
    root.writeFile(SingleInstanceGuard::kLockFileName, QByteArray());

    SingleInstanceGuard next(root.path());
    ASSERT_EQ(next.claim(), Claim::acquired);
    EXPECT_GT(QFileInfo(root.filePath(SingleInstanceGuard::kLockFileName)).size(), 0);
    SingleInstanceGuard later(root.path());
    EXPECT_EQ(later.claim(), Claim::heldElsewhere);
}

TEST(SingleInstanceGuardProcessTest, TheProgramStartedTwiceOnOneLibraryExitsTheSecondTime)
{
    testing::TemporaryStorageRoot sandbox;
    // The first program is killed at the end, so its socket is left behind in the sandbox.
    const QProcessEnvironment environment = testing::ChildProcess::sandboxEnvironment(sandbox.path());
    // The program's storage root without an override: the application-support directory.
    const QString lockFile = QStringLiteral("data/Quillory/Quillory/") + SingleInstanceGuard::kLockFileName;

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(QUILLORY_APP_BINARY));
    ASSERT_TRUE(first.waitForStarted(kWaitMilliseconds));
    QDeadlineTimer deadline(kWaitMilliseconds);
    while (!sandbox.exists(lockFile) && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    ASSERT_TRUE(sandbox.exists(lockFile));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(QUILLORY_APP_BINARY));
    ASSERT_TRUE(second.waitForFinished(kWaitMilliseconds));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();

    first.kill();
    first.waitForFinished(kWaitMilliseconds);
}

// The running program's log: the file and, were it ever rotated, its archives.
struct ProgramLog {
    QByteArray live;
    int archives = 0;
};

ProgramLog programLog(const testing::TemporaryStorageRoot& sandbox)
{
    const QDir logs(sandbox.filePath(QStringLiteral("data/Quillory/Quillory/logs")));
    return {sandbox.readFile(QStringLiteral("data/Quillory/Quillory/logs/quillory.log")),
            static_cast<int>(logs.entryList({QStringLiteral("quillory.*.log")}, QDir::Files).size())};
}

// Two starts at once on one library, fresh or left locked by a killed session (then both race to
// take the lock over): one runs it, the other hands over and goes. The one that goes says so on
// its console, never in the running program's log, which it neither appends to, rotates nor cuts.
TEST(SingleInstanceGuardProcessTest, OfTwoStartsAtOnceTheOneThatGoesLeavesTheRunningProgramsLogAlone)
{
    const QByteArray earlierSession = "2026-01-01T00:00:00.000Z [INFO] [app] an earlier session\n";
    for (const bool lockLeftByAKill : {false, true}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(::testing::Message() << "left by a kill " << lockLeftByAKill << ", round " << round);
            testing::TemporaryStorageRoot sandbox;
            const QProcessEnvironment environment = testing::ChildProcess::sandboxEnvironment(sandbox.path());
            sandbox.writeFile(QStringLiteral("data/Quillory/Quillory/logs/quillory.log"), earlierSession);
            if (lockLeftByAKill) {
                testing::ChildProcess killed(QStringLiteral(QUILLORY_APP_BINARY), {}, environment);
                QDeadlineTimer deadline(kWaitMilliseconds);
                while (!programLog(sandbox).live.contains("app logger initialized") && !deadline.hasExpired()) {
                    QThread::msleep(20);
                }
                killed.killHard();
                ASSERT_TRUE(
                    sandbox.exists(QStringLiteral("data/Quillory/Quillory/") + SingleInstanceGuard::kLockFileName));
            }
            const ProgramLog before = programLog(sandbox);

            testing::ChildProcess first(QStringLiteral(QUILLORY_APP_BINARY), {}, environment);
            testing::ChildProcess second(QStringLiteral(QUILLORY_APP_BINARY), {}, environment);

            // The start that lost goes by itself; the other runs on.
            testing::ChildProcess* loser = nullptr;
            QDeadlineTimer deadline(kWaitMilliseconds);
            while (loser == nullptr && !deadline.hasExpired()) {
                for (testing::ChildProcess* start : {&first, &second}) {
                    if (loser == nullptr && start->waitForExit(20)) {
                        loser = start;
                    }
                }
            }
            ASSERT_NE(loser, nullptr) << "both starts kept running";
            testing::ChildProcess& winner = loser == &first ? second : first;
            EXPECT_EQ(loser->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(loser->exitCode(), 0);
            EXPECT_TRUE(loser->standardError().contains("[INFO] [app] library already open in another process"))
                << loser->standardError().toStdString();
            QDeadlineTimer initialized(kWaitMilliseconds);
            while (programLog(sandbox).live.count("app logger initialized") ==
                       before.live.count("app logger initialized") &&
                   !initialized.hasExpired()) {
                QThread::msleep(20);
            }
            ASSERT_TRUE(winner.isRunning()) << winner.standardError().toStdString();
            winner.sendSignal(SIGTERM);
            ASSERT_TRUE(winner.waitForExit());

            const ProgramLog after = programLog(sandbox);
            EXPECT_TRUE(after.live.startsWith(before.live)) << "nothing written before was cut";
            EXPECT_EQ(after.archives, before.archives) << "the log was not rotated";
            EXPECT_EQ(after.live.count("app logger initialized"), before.live.count("app logger initialized") + 1)
                << "only the running program started a logger on this file:\n"
                << after.live.toStdString();
            EXPECT_FALSE(after.live.contains("library already open in another process"));
        }
    }
}

} // namespace
} // namespace quillory
