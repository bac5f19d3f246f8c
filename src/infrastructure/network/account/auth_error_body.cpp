/*
 * Reads a failed answer's JSON leniently into a code, a message and a retry time. `read` first
 * collects the objects worth searching, then looks each value up in them by several spellings of
 * its key. A value of the wrong type counts as absent and does not fail the read, so a malformed
 * error body still yields whatever else it holds. A plain "error" string serves as code or
 * message, depending on how it looks.
 */
#include "infrastructure/network/account/auth_error_body.h"

#include <QRegularExpression>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

// The pointers refer into `body`, which must outlive the returned list and stay unmodified. Their
// order is the search priority.
std::vector<const Json*> errorSources(const Json& body)
{
    std::vector<const Json*> sources{&body};
    if (const auto error = body.find("error"); error != body.end() && error->is_object()) {
        sources.push_back(&*error);
    }
    if (const auto errors = body.find("errors"); errors != body.end() && errors->is_array()) {
        for (const Json& element : *errors) {
            if (element.is_object()) {
                sources.push_back(&element);
            }
        }
    }
    return sources;
}

// Gives the trimmed text, or nothing for a blank or non-string value, so that the search goes on
// to the next key.
std::optional<QString> countingString(const Json& value)
{
    if (!value.is_string()) {
        return std::nullopt;
    }
    const QString trimmed = QString::fromStdString(value.get<std::string>()).trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

// The source outranks the key: a "detail" in the body itself is taken before a "userMessage"
// inside its "error" object, though "userMessage" comes first in the key list.
std::optional<QString> firstString(const std::vector<const Json*>& sources, std::initializer_list<const char*> keys)
{
    for (const Json* source : sources) {
        for (const char* key : keys) {
            if (const auto found = source->find(key); found != source->end()) {
                if (std::optional<QString> text = countingString(*found)) {
                    return text;
                }
            }
        }
    }
    return std::nullopt;
}

// The plain "error" member of the body, when it is a non-blank string.
std::optional<QString> errorString(const Json& body)
{
    const auto error = body.find("error");
    return error == body.end() ? std::nullopt : countingString(*error);
}

std::optional<qint64> retryValue(const Json& value)
{
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        // Fractions are cut off, so 2.9 becomes 2 and 0.9 becomes 0, which findRetryAfterSeconds
        // then passes over.
        const double number = std::trunc(value.get<double>());
        // The bound lies just under the largest qint64 (about 9.22e18), since casting a double
        // outside the range is undefined.
        if (!std::isfinite(number) || std::abs(number) > 9.0e18) {
            return std::nullopt;
        }
        return static_cast<qint64>(number);
    }
    if (value.is_string()) {
        bool ok = false;
        // Only whole numbers parse: " 30 " gives 30, while "30s" and "1.5" give nothing.
        const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> findRetryAfterSeconds(const std::vector<const Json*>& sources)
{
    for (const Json* source : sources) {
        for (const char* key : {"retryAfterSeconds", "retry_after_seconds"}) {
            const auto found = source->find(key);
            if (found == source->end()) {
                continue;
            }
            const std::optional<qint64> seconds = retryValue(*found);
            // Zero, negative and unreadable values do not end the search; a later key or source
            // may still hold a usable one.
            if (seconds && *seconds >= 1) {
                // Capped before the narrowing cast, which could otherwise turn a huge wait into a
                // wrong or negative one.
                return static_cast<int>(std::min<qint64>(*seconds, std::numeric_limits<int>::max()));
            }
        }
    }
    return std::nullopt;
}

} // namespace

QString AuthErrorBody::normalizeCode(const QString& code)
{
    // "Invalid - Login" becomes "invalid_login": the run " - " matches as a whole and yields one
    // underscore.
    static const QRegularExpression separators(QStringLiteral("[\\s.\\-]+"));
    QString normalized = code.trimmed().toLower();
    normalized.replace(separators, QStringLiteral("_"));
    return normalized;
}

bool AuthErrorBody::looksMachineReadable(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char(' '))) {
        return false;
    }
    if (trimmed.contains(QLatin1Char('_')) || trimmed.contains(QLatin1Char('-')) ||
        trimmed.contains(QLatin1Char('.'))) {
        return true;
    }
    // "unauthorized" passes as a code, but "Unauthorized" does not, so `read` keeps the latter as
    // a message.
    static const QRegularExpression lowerAlphanumeric(QStringLiteral("^[a-z0-9]+$"));
    return lowerAlphanumeric.match(trimmed).hasMatch();
}

AuthErrorBody AuthErrorBody::read(const std::optional<nlohmann::ordered_json>& body)
{
    if (!body) {
        return {};
    }
    const std::vector<const Json*> sources = errorSources(*body);
    AuthErrorBody parsed;
    // An explicit code key wins; the "error" string is considered only when none of the sources
    // has one.
    if (std::optional<QString> code = firstString(sources, {"code", "errorCode", "error_code"})) {
        parsed.code = normalizeCode(*code);
    } else if (std::optional<QString> error = errorString(*body); error && looksMachineReadable(*error)) {
        parsed.code = normalizeCode(*error);
    }
    parsed.message =
        firstString(sources, {"userMessage", "user_message", "message", "detail", "error_description", "description"});
    if (!parsed.message) {
        // The opposite test to the one for the code, so one "error" string never becomes both code
        // and message.
        if (std::optional<QString> error = errorString(*body); error && !looksMachineReadable(*error)) {
            parsed.message = error;
        }
    }
    parsed.retryAfterSeconds = findRetryAfterSeconds(sources);
    return parsed;
}

} // namespace quillory
