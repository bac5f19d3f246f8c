/*
 * Lays out the library_sync_binding table as a column list that QUILLORY_DEFINE_TABLE receives
 * with the type names, the SQL name and the key. Fields of type std::optional accept NULL, so a
 * binding can be written with just binding_key, account_id and bound_at.
 */
#pragma once

#include "domain/schema/table_definition.h"

namespace quillory {

// The account the library is bound to: at most one row, under the key "current_library".
#define QUILLORY_LIBRARY_SYNC_BINDING_COLUMNS(X)                                                                       \
    X(bindingKey, QString, "binding_key", ColumnOptions())                                                             \
    X(accountId, QString, "account_id", ColumnOptions())                                                               \
    X(userId, std::optional<QString>, "user_id", ColumnOptions())                                                      \
    X(userEmail, std::optional<QString>, "user_email", ColumnOptions())                                                \
    X(accountName, std::optional<QString>, "account_name", ColumnOptions())                                            \
    X(boundAt, qint64, "bound_at", ColumnOptions())

// The key stops a second row with the same binding_key, but another key value would make another
// row.
QUILLORY_DEFINE_TABLE(LibrarySyncBinding, LibrarySyncBindingsCompanion, LibrarySyncBindingsTable,
                      "library_sync_binding", QUILLORY_LIBRARY_SYNC_BINDING_COLUMNS, (QStringList{"binding_key"}),
                      (QList<QStringList>{}))

} // namespace quillory
