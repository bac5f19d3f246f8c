/*
 * Gives a test files addressed by paths relative to a private root. Failed reads and writes throw,
 * while a failed setup is only recorded, so a test asks `isValid()` first.
 */
#include "support/temporary_storage_root.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace quillory::testing {

// Members initialise in declaration order: `root_` is derived from `directory_`, and the root is
// created only if the temporary directory exists.
TemporaryStorageRoot::TemporaryStorageRoot()
    : directory_(QDir::tempPath() + QStringLiteral("/quillory-root-XXXXXX"))
    , root_(directory_.filePath(QStringLiteral("root")))
    , valid_(directory_.isValid() && QDir().mkpath(root_))
{
}

void TemporaryStorageRoot::writeFile(const QString& relativePath, const QByteArray& content) const
{
    const QString target = filePath(relativePath);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    // A partial write fails too, for example 3 of 5 bytes; truncating drops any longer earlier
    // content.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
        throw std::runtime_error("could not write test file " + target.toStdString());
    }
}

QByteArray TemporaryStorageRoot::readFile(const QString& relativePath) const
{
    QFile file(filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("could not read test file " + file.fileName().toStdString());
    }
    return file.readAll();
}

bool TemporaryStorageRoot::exists(const QString& relativePath) const
{
    return QFileInfo::exists(filePath(relativePath));
}

} // namespace quillory::testing
