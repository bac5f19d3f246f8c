/*
 * Screens the raw name of an archive entry, then cuts an accepted name into its path parts.
 */
#include "infrastructure/storage/backup_archive_entry_name.h"

#include "infrastructure/storage/posix_path.h"

#include <QRegularExpression>

namespace quillory {

std::optional<QString> BackupArchiveEntryName::normalize(const QString& name)
{
    QString slashed = name;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString trimmed = slashed.trimmed();
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('/')) || drive.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    // The resolved form serves only for this test, so "a/../.." is refused although it does not
    // begin with "..". The trimmed name is what goes back, with its closing "/" kept, because the
    // extraction tells directories by it.
    const QString normalized = PosixPath::normalize(trimmed);
    if (normalized == QLatin1String(".") || normalized == QLatin1String("..") ||
        normalized.startsWith(QLatin1String("../"))) {
        return std::nullopt;
    }
    return trimmed;
}

QStringList BackupArchiveEntryName::segments(const QString& normalizedName)
{
    QStringList parts = normalizedName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // "./attachments" names the same place as "attachments".
    parts.removeAll(QStringLiteral("."));
    return parts;
}

} // namespace quillory
