/*
 * Assembles SQL text from separate lines and from placeholder counts.
 */
#include "infrastructure/repositories/sql_text.h"

namespace quillory {

QString joinSqlLines(const QStringList& lines)
{
    QString sql;
    for (const QString& line : lines) {
        sql += line;
        sql += QLatin1Char('\n');
    }
    return sql;
}

// The separator stands only between marks, so 1 gives a lone mark and 0 an empty string.
QString sqlPlaceholders(qsizetype count)
{
    QStringList marks;
    marks.reserve(count);
    for (qsizetype index = 0; index < count; ++index) {
        marks << QStringLiteral("?");
    }
    return marks.join(QStringLiteral(", "));
}

} // namespace quillory
