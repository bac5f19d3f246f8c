#pragma once

#include "infrastructure/storage/app_storage_exception.h"

namespace quillory {

// A file that could not be written, with the system's error number behind it, so that callers can
// tell a full disk from other causes without reading the sentence.
class FileWriteError : public AppStorageException {
public:
    FileWriteError(const QString& message, int errorNumber)
        : AppStorageException(message)
        , errorNumber_(errorNumber)
    {
    }

    // errno of the failed call; 0 when the system gave none.
    int errorNumber() const { return errorNumber_; }
    // No room left on the disk or in the user's quota.
    bool isDiskFull() const;

private:
    int errorNumber_;
};

} // namespace quillory
