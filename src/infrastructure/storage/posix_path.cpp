/*
 * Handles "/"-separated paths purely as text. normalize() is the base: parent() and the
 * containment checks run their input through it first, so different spellings of one path give the
 * same answer, while join() only concatenates.
 */
#include "infrastructure/storage/posix_path.h"

#include <QStringList>

namespace quillory {

QString PosixPath::normalize(const QString& path)
{
    const bool absolute = path.startsWith(QLatin1Char('/'));
    QStringList segments;
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".")) {
            continue;
        }
        if (segment == QLatin1String("..")) {
            // A ".." cancels a preceding named segment. With none left, a relative path keeps it
            // and an absolute one drops it: "a/../../b" gives "../b", "/../b" gives "/b".
            if (!segments.isEmpty() && segments.last() != QLatin1String("..")) {
                segments.removeLast();
            } else if (!absolute) {
                segments.append(segment);
            }
            continue;
        }
        segments.append(segment);
    }
    const QString joined = segments.join(QLatin1Char('/'));
    if (absolute) {
        return QLatin1Char('/') + joined;
    }
    return joined.isEmpty() ? QStringLiteral(".") : joined;
}

QString PosixPath::join(const QString& base, const QString& child)
{
    // Without this, an empty base would turn the relative child "a" into the absolute "/a".
    if (base.isEmpty()) {
        return child;
    }
    if (base.endsWith(QLatin1Char('/'))) {
        return base + child;
    }
    return base + QLatin1Char('/') + child;
}

QString PosixPath::parent(const QString& path)
{
    const QString normalized = normalize(path);
    const qsizetype slash = normalized.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        return QStringLiteral(".");
    }
    return slash == 0 ? QStringLiteral("/") : normalized.left(slash);
}

bool PosixPath::isWithin(const QString& directory, const QString& path)
{
    const QString normalizedDirectory = normalize(directory);
    const QString normalizedPath = normalize(path);
    // Needed for the root, whose prefix "/" would otherwise match itself.
    if (normalizedPath == normalizedDirectory) {
        return false;
    }
    // Ending the prefix in "/" keeps "/ab" from counting as inside "/a".
    const QString prefix =
        normalizedDirectory.endsWith(QLatin1Char('/')) ? normalizedDirectory : normalizedDirectory + QLatin1Char('/');
    return normalizedPath.startsWith(prefix);
}

bool PosixPath::isWithinOrSame(const QString& directory, const QString& path)
{
    return normalize(directory) == normalize(path) || isWithin(directory, path);
}

} // namespace quillory
