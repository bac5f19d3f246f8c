#pragma once

#include "core/quillory_error.h"

#include <QUrl>

#include <optional>

namespace quillory {

// What the sync exceptions carry from a failed answer's error body: the server's code (trimmed,
// case kept), its message (trimmed), the HTTP status and the address. message() is the exception's
// own text, which names the address but never the server's words.
class SyncProtocolError : public QuilloryError {
public:
    struct Details {
        std::optional<QString> code;
        std::optional<QString> serverMessage;
        std::optional<int> statusCode;
        std::optional<QUrl> uri;
    };

    const std::optional<QString>& code() const noexcept { return details_.code; }
    const std::optional<QString>& serverMessage() const noexcept { return details_.serverMessage; }
    const std::optional<int>& statusCode() const noexcept { return details_.statusCode; }
    const std::optional<QUrl>& uri() const noexcept { return details_.uri; }

protected:
    // "<what>", " at <address>" when there is one, then `tail`.
    SyncProtocolError(const QString& what, Details details, const QString& tail = QStringLiteral("."))
        : QuilloryError(what +
                        (details.uri ? QStringLiteral(" at ") + details.uri->toString(QUrl::FullyEncoded) : QString()) +
                        tail)
        , details_(std::move(details))
    {
    }

private:
    Details details_;
};

} // namespace quillory
