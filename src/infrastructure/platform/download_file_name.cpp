/*
 * Reduces a row's file name to one path segment and derives numbered alternatives from it, by
 * string work alone.
 */
#include "infrastructure/platform/download_file_name.h"

#include <algorithm>

namespace quillory {

QString DownloadFileName::sanitize(const QString& rowFileName)
{
    // lastIndexOf gives -1 when nothing matches, so a name without separators is kept from index
    // 0; "a/b\c.txt" gives 3 and keeps "c.txt".
    const qsizetype separator =
        std::max(rowFileName.lastIndexOf(QLatin1Char('/')), rowFileName.lastIndexOf(QLatin1Char('\\')));
    QString name;
    for (const QChar c : rowFileName.mid(separator + 1)) {
        if (c.category() != QChar::Other_Control) {
            name.append(c);
        }
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return kFallback;
    }
    return name;
}

QString DownloadFileName::numbered(const QString& fileName, int attempt)
{
    if (attempt <= 0) {
        return fileName;
    }
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // "a.tar.gz" splits at 5 and becomes "a.tar (1).gz".
    const qsizetype split = dot >= 1 ? dot : fileName.size();
    return QStringLiteral("%1 (%2)%3").arg(fileName.left(split)).arg(attempt).arg(fileName.mid(split));
}

} // namespace quillory
