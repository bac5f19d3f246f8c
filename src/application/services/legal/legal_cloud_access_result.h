#pragma once

#include <exception>

namespace quillory {

enum class LegalCloudAccessDisposition { allowed, acceptanceRequired, statusUnavailable };

// Whether the signed-in account may use the cloud now, and the error behind a refusal (none for a
// plain allowed answer and for a requirement the server's legal status stated).
struct LegalCloudAccessResult {
    LegalCloudAccessDisposition disposition = LegalCloudAccessDisposition::allowed;
    std::exception_ptr error;

    bool isAllowed() const { return disposition == LegalCloudAccessDisposition::allowed; }
    // The same disposition and the very same error.
    bool operator==(const LegalCloudAccessResult&) const = default;
};

} // namespace quillory
