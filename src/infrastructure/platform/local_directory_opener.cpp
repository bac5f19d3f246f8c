#include "infrastructure/platform/local_directory_opener.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace quillory {

LocalDirectoryOpener::LocalDirectoryOpener(Launch launch)
    : launch_(launch ? std::move(launch) : Launch([](const QUrl& url) { return QDesktopServices::openUrl(url); }))
{
}

LocalDirectoryOpener::Result LocalDirectoryOpener::open(const QString& path) const
{
    // The desktop answers only "started" or "not", and on Linux a missing directory may still
    // start a file manager that then shows an error of its own; the reasons a user can act on are
    // checked here first.
    const QFileInfo directory(path);
    if (path.trimmed().isEmpty() || !directory.exists()) {
        return {false, QStringLiteral("%1 does not exist.").arg(path)};
    }
    if (!directory.isDir()) {
        return {false, QStringLiteral("%1 is not a directory.").arg(path)};
    }
    try {
        if (launch_(QUrl::fromLocalFile(directory.absoluteFilePath()))) {
            return {true, std::nullopt};
        }
        return {false, QStringLiteral("No file manager is available to open %1.").arg(path)};
    } catch (...) {
        return {false, QStringLiteral("Could not open %1.").arg(path)};
    }
}

} // namespace quillory
