#include "app/startup/single_instance_guard.h"

#include "support/temporary_storage_root.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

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

// A helper process that holds a root's lock, as the program does while it runs.
class LockHolder {
public:
    explicit LockHolder(const QString& root)
    {
        process_.setProgram(QStringLiteral(QUILLORY_SINGLE_INSTANCE_HOLDER));
        process_.setArguments({root});
        process_.start();
    }
    ~LockHolder()
    {
        process_.kill();
        process_.waitForFinished(kWaitMilliseconds);
    }

    // The next line the helper prints, or empty when none comes in time.
    QByteArray nextLine()
    {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(kWaitMilliseconds)) {
                return {};
            }
        }
        return process_.readLine().trimmed();
    }

    void killHard()
    {
        process_.kill(); // SIGKILL: no destructor runs, the lock and socket files stay behind
        process_.waitForFinished(kWaitMilliseconds);
    }

private:
    QProcess process_;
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

TEST(SingleInstanceGuardProcessTest, TheProgramStartedTwiceOnOneLibraryExitsTheSecondTime)
{
    testing::TemporaryStorageRoot sandbox;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), sandbox.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), sandbox.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), sandbox.filePath(QStringLiteral("cache")));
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

} // namespace
} // namespace quillory
