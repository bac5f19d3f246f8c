/*
 * Chains decryption ahead of the caller's own preparation step and builds the connection with the
 * result.
 */
#include "infrastructure/database/open_app_database_connection.h"

#include "infrastructure/database/legacy_database_converter.h"

namespace quillory {

std::unique_ptr<DatabaseConnection> openAppDatabaseConnection(const QString& path, DatabaseConnectionSetup setup,
                                                              LegacyDatabaseKey key)
{
    // The closure takes over the old setup.prepare before the assignment replaces it, so `next` is
    // the caller's step.
    setup.prepare = [converter = LegacyDatabaseConverter(std::move(key)),
                     next = std::move(setup.prepare)](const QString& file) {
        // A throw here skips `next`.
        converter.preparePlaintextDatabaseFile(file);
        if (next) {
            next(file);
        }
    };
    return std::make_unique<DatabaseConnection>(path, std::move(setup));
}

} // namespace quillory
