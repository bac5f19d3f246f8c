#pragma once

#include <QString>
#include <QStringList>

namespace quillory {

// Statements built line by line: every line followed by one line break.
QString joinSqlLines(const QStringList& lines);

// "?, ?, ?": one placeholder per value of an IN list, so every value is bound.
QString sqlPlaceholders(qsizetype count);

} // namespace quillory
