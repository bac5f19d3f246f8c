#pragma once

#include "infrastructure/storage/app_storage_exception.h"

namespace quillory {

// A backup import failed after the live database was closed: whoever holds the storage scope must
// rebuild it, which opens the library again (the previous one after a rollback).
class AppDataImportException : public AppStorageException {
public:
    using AppStorageException::AppStorageException;

    bool currentDatabaseWasClosed() const noexcept { return true; }
};

} // namespace quillory
