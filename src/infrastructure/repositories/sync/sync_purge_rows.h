#pragma once

#include "domain/schema/sql_value.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"

#include <QStringList>

#include <vector>

// The steps the local delete purge and the sync bookkeeping purge share.
namespace quillory::sync_purge_rows {

// Deletes the rows of `Table` that match `where` and announces the change when any went.
template <typename Table>
void deleteRows(WriteContext& context, const QString& where, const std::vector<SqlValue>& parameters)
{
    if (TableOperations<Table>(context.connection()).deleteWhere(where, parameters) > 0) {
        context.noteChange(Table::spec().sqlName(), TableChangeKind::deleted);
    }
}

// `ids` as statement parameters, in order.
inline std::vector<SqlValue> boundIds(const QStringList& ids)
{
    return std::vector<SqlValue>(ids.cbegin(), ids.cend());
}

} // namespace quillory::sync_purge_rows
