#include "infrastructure/storage/work_folder_claim.h"

#include "support/temporary_storage_root.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quillory {
namespace {

// An exclusive flock on `path` for as long as it lives, as a process that holds it would.
class HeldFlock {
public:
    explicit HeldFlock(const QString& path)
        : descriptor_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_GE(descriptor_, 0) << path.toStdString();
        EXPECT_EQ(::flock(descriptor_, LOCK_EX | LOCK_NB), 0) << path.toStdString();
    }
    ~HeldFlock() { ::close(descriptor_); }

    HeldFlock(const HeldFlock&) = delete;
    HeldFlock& operator=(const HeldFlock&) = delete;

private:
    int descriptor_;
};

// A holder killed between creating its lock file and writing its name into it leaves the file
// empty. It must not keep the folder claimed for ever, and an empty file whose creator is still at
// work is never taken from it.
TEST(WorkFolderClaimTest, AnEmptyLockFileIsTakenOverOnlyOnceItsCreatorHasGone)
{
    testing::TemporaryStorageRoot root;
    const QString folder = root.filePath(QStringLiteral("work"));
    root.writeFile(QStringLiteral("work/") + WorkFolderClaim::kLockFileName, QByteArray());
    const QString lockPath = root.filePath(QStringLiteral("work/") + WorkFolderClaim::kLockFileName);

    {
        // The creator holds the file's native lock while it writes its name.
        const HeldFlock writing(lockPath);
        EXPECT_EQ(WorkFolderClaim::tryClaim(folder), nullptr);
    }
    {
        // A claimer in the folder this moment may have just created the file, before its native lock.
        const HeldFlock claiming(folder);
        EXPECT_EQ(WorkFolderClaim::tryClaim(folder), nullptr);
    }
    ASSERT_TRUE(QFileInfo::exists(lockPath));
    EXPECT_EQ(QFileInfo(lockPath).size(), 0) << "a live creator's file is left alone";

    // Nobody holds it any more: the creator was killed.
    std::unique_ptr<QLockFile> claim = WorkFolderClaim::tryClaim(folder);
    ASSERT_NE(claim, nullptr);
    qint64 pid = 0;
    QString host;
    QString application;
    ASSERT_TRUE(claim->getLockInfo(&pid, &host, &application));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    // Its new holder lives, so nobody else takes it.
    EXPECT_EQ(WorkFolderClaim::tryClaim(folder), nullptr);
    claim.reset();
    EXPECT_FALSE(QFileInfo::exists(lockPath));
}

} // namespace
} // namespace quillory
