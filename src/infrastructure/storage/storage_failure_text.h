#pragma once

#include <QString>

#include <exception>

namespace quillory {

// The sentence that the storage error screen shows for a failure to open the library: it names the
// file and the cause in the user's terms. Failures that already carry such a sentence (the storage
// root's own) keep it; the raw text of the failure goes to the log.
class StorageFailureText {
public:
    static QString forUser(const std::exception_ptr& failure, const QString& databaseFilePath);
};

} // namespace quillory
