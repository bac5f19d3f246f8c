#include "infrastructure/database/app_database.h"

#include "infrastructure/database/open_app_database_connection.h"

namespace quillory {

AppDatabase::AppDatabase(const QString& path, const Clock& clock)
    : AppDatabase(path, clock, Options())
{
}

AppDatabase::AppDatabase(const QString& path, const Clock& clock, Options options)
{
    DatabaseConnectionSetup setup;
    setup.onOpen = [clock = &clock, upgrade = std::move(options.upgrade)](SqliteConnection& connection) {
        AppSchema::openingSequence(connection, clock->nowMs(), upgrade);
    };
    setup.deletePropagation = AppSchema::deletePropagationRules();
    setup.defensive = options.defensive;
    connection_ = openAppDatabaseConnection(path, std::move(setup));
}

AppDatabase::~AppDatabase() = default;

QCoro::Task<> AppDatabase::checkpoint()
{
    return connection_->checkpoint();
}

QCoro::Task<> AppDatabase::close()
{
    return connection_->close();
}

} // namespace quillory
