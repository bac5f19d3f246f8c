#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <memory>

namespace quillory {

class AppDatabase;

// The services of one storage root and one generation of local data. For now it holds the layout
// and the library database on the root's "data.sqlite", closed when the scope goes; the rest of
// the storage services join it here.
class StorageScope {
public:
    StorageScope(AppStorageLayout layout, int storageScopeGeneration);
    ~StorageScope();
    StorageScope(const StorageScope&) = delete;
    StorageScope& operator=(const StorageScope&) = delete;

    const AppStorageLayout& layout() const { return layout_; }
    int generation() const { return generation_; }
    AppDatabase& database() { return *database_; }

private:
    AppStorageLayout layout_;
    int generation_;
    std::unique_ptr<AppDatabase> database_;
};

} // namespace quillory
