/*
 * Builds the SQL text of one column, adding the optional parts only when they are not empty.
 */
#include "domain/schema/column_spec.h"

namespace quillory {

// The status column of pending_mutations, for example, becomes "status" TEXT NOT NULL DEFAULT
// 'queued'; the default literal must already carry its quotes.
QString ColumnSpec::definitionSql() const
{
    QString definition = quotedName() + QLatin1Char(' ') + sqlType();
    definition += nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    if (hasDefault()) {
        definition += QStringLiteral(" DEFAULT ") + defaultLiteral;
    }
    if (!checkExpression.isEmpty()) {
        definition += QStringLiteral(" CHECK(") + checkExpression + QLatin1Char(')');
    }
    if (!extraConstraint.isEmpty()) {
        definition += QLatin1Char(' ') + extraConstraint;
    }
    return definition;
}

} // namespace quillory
