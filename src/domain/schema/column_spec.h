#pragma once

#include "domain/schema/column_kind.h"

#include <QString>

namespace quillory {

// One column of a table description.
struct ColumnSpec {
    QString fieldName; // lowerCamelCase name of the row and change-set field
    QString sqlName;   // snake_case name in SQL
    ColumnKind kind = ColumnKind::text;
    bool nullable = false;
    QString defaultLiteral; // empty: no SQL default
    QString checkExpression;
    QString extraConstraint; // including the generated 0/1 check of a boolean column

    QString sqlType() const
    {
        return kind == ColumnKind::text || kind == ColumnKind::enumeration ? QStringLiteral("TEXT")
                                                                           : QStringLiteral("INTEGER");
    }
    bool hasDefault() const { return !defaultLiteral.isEmpty(); }
    // A value must be given on insert exactly when the column takes no NULL and has no default.
    bool requiredOnInsert() const { return !nullable && !hasDefault(); }
    // The quoted name, type, nullability, default, check and extra constraint, as in CREATE TABLE.
    QString definitionSql() const;
    QString quotedName() const { return QLatin1Char('"') + sqlName + QLatin1Char('"'); }
};

} // namespace quillory
