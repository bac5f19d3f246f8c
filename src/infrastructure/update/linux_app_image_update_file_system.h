#pragma once

#include <QString>

namespace quillory {

// The file checks the AppImage self-update makes before it starts the updater.
class LinuxAppImageUpdateFileSystem {
public:
    virtual ~LinuxAppImageUpdateFileSystem() = default;
    virtual bool fileExists(const QString& path) const = 0;
    // A regular file with any execute bit set (owner, group or others).
    virtual bool isExecutable(const QString& path) const = 0;
    // Proven by writing and deleting a probe file, which never stays behind.
    virtual bool isDirectoryWritable(const QString& path) const = 0;
};

class IoLinuxAppImageUpdateFileSystem final : public LinuxAppImageUpdateFileSystem {
public:
    bool fileExists(const QString& path) const override;
    bool isExecutable(const QString& path) const override;
    bool isDirectoryWritable(const QString& path) const override;
};

} // namespace quillory
