#pragma once

#include "core/quillory_error.h"

namespace quillory {

// A backup import began replacing the library and never finished, so there is nothing sound to
// upload as the cloud library.
class RestoreResetImportPreparationIncompleteException : public QuilloryError {
public:
    RestoreResetImportPreparationIncompleteException()
        : QuilloryError(QStringLiteral("backup import did not durably finish replacing the local library."))
    {
    }
};

} // namespace quillory
