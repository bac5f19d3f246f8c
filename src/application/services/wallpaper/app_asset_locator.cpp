#include "application/services/wallpaper/app_asset_locator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#ifndef QUILLORY_BUILD_ASSET_ROOT
#define QUILLORY_BUILD_ASSET_ROOT ""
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
                           programDir.filePath(QStringLiteral("../share/quillory/") + relative)};
    const QString buildRoot = QString::fromUtf8(QUILLORY_BUILD_ASSET_ROOT);
    if (!buildRoot.isEmpty()) {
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
