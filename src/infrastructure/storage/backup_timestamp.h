#pragma once

#include <QString>
#include <QtGlobal>

namespace quillory {

// The local time in the names of backup archives and import work folders:
// "yyyy-MM-dd_HH-mm-ss_SSS", every field zero-padded, so that names sort by time.
class BackupTimestamp {
public:
    BackupTimestamp() = delete;

    static QString format(qint64 epochMs);
    // "quillory_backup_" + the time + ".zip".
    static QString archiveFileName(qint64 epochMs);
    // ISO-8601 in UTC with milliseconds and a trailing "Z".
    static QString isoUtc(qint64 epochMs);
};

} // namespace quillory
