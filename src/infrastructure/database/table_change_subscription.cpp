/*
 * Narrows the connection's change announcements to one callback, made once per announcement
 * however many of the watched tables it names.
 */
#include "infrastructure/database/table_change_subscription.h"

#include "infrastructure/database/database_connection.h"

namespace quillory {

TableChangeSubscription::TableChangeSubscription(DatabaseConnection& database, QSet<QString> tables,
                                                 std::function<void()> onChange)
    : tables_(std::move(tables))
    , onChange_(std::move(onChange))
{
    // Passing `this` as context ties the connection to this object's lifetime, so the lambda
    // cannot outlive the members it reads.
    connect(&database, &DatabaseConnection::tablesChanged, this, [this](const QSet<QString>& changed) {
        if (changed.intersects(tables_)) {
            onChange_();
        }
    });
}

} // namespace quillory
