/*
 * Parses a text as JSON purely to reject malformed input, translating the parser's error into a
 * JsonFormatError.
 */
#include "infrastructure/repositories/sync/local_sync_json_validator.h"

#include "infrastructure/repositories/sync/json_format_error.h"

#include <nlohmann/json.hpp>

namespace quillory {

void validateJsonPayload(const QString& text, const QString& fieldName)
{
    try {
        // Only well-formedness matters here; the decoded value is not kept.
        [[maybe_unused]] const auto decoded = nlohmann::json::parse(text.toStdString());
    } catch (const nlohmann::json::parse_error& error) {
        // Passes on the whole text and the parser's position, which counts bytes of the UTF-8
        // conversion, not QString characters.
        throw JsonFormatError(QStringLiteral("Invalid JSON for ") + fieldName + QStringLiteral(": ") +
                                  QString::fromStdString(error.what()),
                              text, static_cast<qint64>(error.byte));
    }
}

} // namespace quillory
