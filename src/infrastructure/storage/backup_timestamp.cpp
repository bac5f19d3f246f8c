#include "infrastructure/storage/backup_timestamp.h"

#include <QDateTime>
#include <QTimeZone>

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
    return QDateTime::fromMSecsSinceEpoch(epochMs, QTimeZone::utc()).toString(Qt::ISODateWithMs);
}

} // namespace quillory
