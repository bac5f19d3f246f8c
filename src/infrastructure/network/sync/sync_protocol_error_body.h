#pragma once

#include <QByteArray>
#include <QUrl>

#include <exception>
#include <optional>

namespace quillory {

// The parts of a failed sync answer's error body that count: each a trimmed string with at least
// one character that is not white space, or none.
struct SyncProtocolErrorBody {
    std::optional<QString> code;
    std::optional<QString> requiredAction;
    std::optional<QString> message;
    std::optional<QString> currentGenerationId;
    std::optional<QString> restoreId;

    // None when the body is not strict UTF-8, not JSON or not a JSON object.
    static std::optional<SyncProtocolErrorBody> read(const QByteArray& body);
};

// The typed sync exception that a failed answer's body names, or a null pointer when it names
// none (the caller then fails with its own "failed with HTTP" error).
std::exception_ptr syncProtocolExceptionFromResponseBody(const QByteArray& body, const QUrl& address, int statusCode);

} // namespace quillory
