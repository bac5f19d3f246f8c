#include "app/storage_scope.h"

#include "infrastructure/database/app_database.h"

namespace quillory {

StorageScope::StorageScope(AppStorageLayout layout, int storageScopeGeneration)
    : layout_(std::move(layout)), generation_(storageScopeGeneration),
      database_(std::make_unique<AppDatabase>(layout_.databaseFilePath()))
{
}

StorageScope::~StorageScope() = default;

} // namespace quillory
