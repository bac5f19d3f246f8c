#include "infrastructure/storage/backup_timestamp.h"

#include <QDateTime>

namespace quillory {

QString BackupTimestamp::format(qint64 epochMs)
{
    return QDateTime::fromMSecsSinceEpoch(epochMs).toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss_zzz"));
}

QString BackupTimestamp::archiveFileName(qint64 epochMs)
{
    return QStringLiteral("quillory_backup_") + format(epochMs) + QStringLiteral(".zip");
}

QString BackupTimestamp::isoUtc(qint64 epochMs)
{
    // A time in the UTC time zone would be written with "+00:00"; UTC itself is written with "Z".
    return QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace quillory
