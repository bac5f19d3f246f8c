#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory {

// The names of entries read from a backup archive, which come from outside the program.
class BackupArchiveEntryName {
public:
    BackupArchiveEntryName() = delete;

    // "\" becomes "/" and surrounding blanks go. None for a name that is empty, absolute, starts
    // with a drive letter ("C:/"), or whose normalised form is ".", ".." or climbs out with "../".
    static std::optional<QString> normalize(const QString& name);
    // The non-empty parts between "/", without "." parts.
    static QStringList segments(const QString& normalizedName);
};

} // namespace quillory
