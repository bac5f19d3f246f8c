/*
 * Turns a relative asset path into the first existing file from an ordered list of candidates. The
 * order decides which copy wins when several exist, and a directory of the same name does not
 * count as a hit.
 */
#include "application/services/wallpaper/app_asset_locator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#ifndef QUILLORY_BUILD_ASSET_ROOT
#define QUILLORY_BUILD_ASSET_ROOT ""
#endif
#ifndef QUILLORY_BUILD_TREE
#define QUILLORY_BUILD_TREE ""
#endif
#ifndef QUILLORY_INSTALLED_ASSET_DIR
// Taken relative to the executable's folder, so the installation can be moved as a whole.
#define QUILLORY_INSTALLED_ASSET_DIR "../share/quillory"
#endif

namespace quillory {

QString AppAssetLocator::resolve(const QString& assetPath)
{
    const QString relative = assetPath.trimmed();
    if (relative.isEmpty()) {
        return {};
    }
    const QDir programDir(QCoreApplication::applicationDirPath());
    QStringList candidates{QStringLiteral(":/") + relative, programDir.filePath(relative),
                           QDir(programDir.filePath(QStringLiteral(QUILLORY_INSTALLED_ASSET_DIR))).filePath(relative)};
    // Only a program inside the build tree looks there: an installed or moved one stands on its own.
    const QString buildTree = QDir::cleanPath(QString::fromUtf8(QUILLORY_BUILD_TREE));
    const QString buildRoot = QString::fromUtf8(QUILLORY_BUILD_ASSET_ROOT);
    const QString programPath = QDir::cleanPath(programDir.absolutePath());
    // The added slash keeps a sibling out: with the tree /src/build, a program in /src/build2 does
    // not match, while /src/build/tests does.
    if (!buildRoot.isEmpty() && !buildTree.isEmpty() &&
        (programPath == buildTree || programPath.startsWith(buildTree + QLatin1Char('/')))) {
        candidates.append(QDir(buildRoot).filePath(relative));
    }
    for (const auto& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return {};
}

} // namespace quillory
