/*
 * Refuses every upgrade by throwing before the connection is touched, so an error naming both
 * schema versions is all the caller gets.
 */
#include "infrastructure/database/schema_upgrade.h"

#include "infrastructure/storage/app_storage_exception.h"

namespace quillory {

void unavailableSchemaUpgrade(SqliteConnection&, int fromVersion, int toVersion)
{
    throw AppStorageException(
        QStringLiteral("This library was saved by an older version of Quillory (schema %1) that this version "
                       "cannot upgrade to schema %2 yet.")
            .arg(fromVersion)
            .arg(toVersion));
}

} // namespace quillory
