#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// What a failed account answer's body says: a normalised code, a message, a retry time. The body
// itself, its "error" object and the objects of its "errors" list are searched in that order.
struct AuthErrorBody {
    std::optional<QString> code;
    std::optional<QString> message;
    std::optional<int> retryAfterSeconds;

    static AuthErrorBody read(const std::optional<nlohmann::ordered_json>& body);

    // Trimmed, lower case, every run of white space, "." and "-" one "_".
    static QString normalizeCode(const QString& code);
    // A text without blanks that holds "_", "-" or ".", or is lower-case letters and digits alone.
    static bool looksMachineReadable(const QString& text);
};

} // namespace quillory
