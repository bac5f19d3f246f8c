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
