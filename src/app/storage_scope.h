#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <memory>

namespace quillory {

class AppDatabase;
class AttachmentStorageService;
class IdGenerator;
class LibraryOperationCoordinator;
class LocalDeletePurgeService;

// The services of one storage root and one generation of local data, built in dependency order and
// destroyed in reverse: the layout, the library operation queue, the library database on the root's
// "data.sqlite" (closed when the scope goes), attachment storage and the delete purge service, whose
// pending attachment cleanup resumes through the operation queue as soon as the scope stands.
// The remaining storage services join it here.
class StorageScope {
public:
    StorageScope(IdGenerator& idGenerator, AppStorageLayout layout, int storageScopeGeneration);
    ~StorageScope();
    StorageScope(const StorageScope&) = delete;
    StorageScope& operator=(const StorageScope&) = delete;

    const AppStorageLayout& layout() const { return layout_; }
    int generation() const { return generation_; }
    LibraryOperationCoordinator& libraryOperations() { return *libraryOperations_; }
    AppDatabase& database() { return *database_; }
    AttachmentStorageService& attachmentStorage() { return *attachmentStorage_; }
    LocalDeletePurgeService& deletePurge() { return *deletePurge_; }

private:
    AppStorageLayout layout_;
    int generation_;
    std::unique_ptr<LibraryOperationCoordinator> libraryOperations_;
    std::unique_ptr<AppDatabase> database_;
    std::unique_ptr<AttachmentStorageService> attachmentStorage_;
    std::unique_ptr<LocalDeletePurgeService> deletePurge_;
};

} // namespace quillory
