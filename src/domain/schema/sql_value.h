#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

namespace quillory {

// One SQLite value as bound or read: NULL, INTEGER, REAL, TEXT or BLOB.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

inline bool isNull(const SqlValue& value)
{
    return std::holds_alternative<std::monostate>(value);
}

// Diagnostic text of a value (never used to build SQL).
QString sqlValueDebugText(const SqlValue& value);

} // namespace quillory
