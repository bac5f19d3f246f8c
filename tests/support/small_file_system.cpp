/*
 * Mounts a tmpfs of the given size when it can and otherwise keeps the reason as text, so
 * construction does not throw over a refused mount. fill() and makeRoom() then work through one
 * filler file inside the mount.
 */
#include "support/small_file_system.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace quillory::testing {

SmallFileSystem::SmallFileSystem(QString mountPoint, qint64 bytes)
    : mountPoint_(std::move(mountPoint))
{
    QDir().mkpath(mountPoint_);
    if (::geteuid() != 0) {
        whyNotMounted_ = QStringLiteral("mounting a small file system needs the superuser");
        return;
    }
    const QByteArray options = QByteArrayLiteral("size=") + QByteArray::number(bytes) + QByteArrayLiteral(",mode=0755");
    if (::mount("tmpfs", QFile::encodeName(mountPoint_).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        whyNotMounted_ = QStringLiteral("mounting a tmpfs failed: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // Set only after a successful mount, so the destructor never detaches something this object
    // did not mount.
    mounted_ = true;
}

bool SmallFileSystem::isRequired()
{
    return qEnvironmentVariableIntValue("QUILLORY_REQUIRE_SMALL_FILE_SYSTEM") == 1;
}

SmallFileSystem::~SmallFileSystem()
{
    if (mounted_) {
        // Lazily: a file a child left open does not keep the mount in the sandbox's way.
        ::umount2(QFile::encodeName(mountPoint_).constData(), MNT_DETACH);
    }
}

QString SmallFileSystem::fillerPath() const
{
    return QDir(mountPoint_).filePath(QStringLiteral(".filler"));
}

bool SmallFileSystem::fill() const
{
    // Appending lets a second fill() extend an existing filler and take up room freed since.
    const int descriptor = ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (descriptor < 0) {
        return false;
    }
    const QByteArray block(4096, 'f');
    // A short write still counts as progress; the loop ends when a write adds nothing.
    while (::write(descriptor, block.constData(), static_cast<size_t>(block.size())) > 0) {
    }
    // Read before close(), which may overwrite errno.
    const bool full = errno == ENOSPC;
    ::close(descriptor);
    return full;
}

void SmallFileSystem::makeRoom() const
{
    QFile::remove(fillerPath());
}

} // namespace quillory::testing
