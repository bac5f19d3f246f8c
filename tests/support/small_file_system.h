#pragma once

#include <QString>
#include <QtGlobal>

namespace quillory::testing {

// A file system of its own, a few MiB in memory (tmpfs), mounted over a folder of a test's sandbox
// for as long as the object lives, so that a program writing there meets a disk that fills up:
// writes that need room fail with ENOSPC as on a full disk. Mounting needs the superuser;
// whyNotMounted() says why it could not be done.
class SmallFileSystem {
public:
    SmallFileSystem(QString mountPoint, qint64 bytes);
    // Where a full disk must be tested for real (QUILLORY_REQUIRE_SMALL_FILE_SYSTEM=1, as the
    // project's test script sets; it runs as the superuser): a mount that fails then fails the
    // test instead of skipping it.
    static bool isRequired();
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return mounted_; }
    const QString& whyNotMounted() const { return whyNotMounted_; }

    // Takes every free byte with a filler file; true once the file system has no room left.
    bool fill() const;
    // Removes the filler: the room is back.
    void makeRoom() const;

private:
    QString fillerPath() const;

    QString mountPoint_;
    bool mounted_ = false;
    QString whyNotMounted_;
};

} // namespace quillory::testing

// In a test body, after making `disk`: where it could not be mounted the test fails when a full
// disk must be tested here (SmallFileSystem::isRequired()), and is skipped with the reason otherwise.
#define QUILLORY_SKIP_UNLESS_MOUNTED(disk)                                                                             \
    do {                                                                                                               \
        if (!(disk).isMounted()) {                                                                                     \
            ASSERT_FALSE(::quillory::testing::SmallFileSystem::isRequired()) << (disk).whyNotMounted().toStdString();  \
            GTEST_SKIP() << "a full disk cannot be made on this machine: " << (disk).whyNotMounted().toStdString();    \
        }                                                                                                              \
    } while (false)
