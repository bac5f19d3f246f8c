/*
 * Builds the request body from trimmed copies, leaving the fields themselves as they were.
 */
#include "infrastructure/network/account/account_deletion_request_payload.h"

namespace quillory {

nlohmann::ordered_json AccountDeletionRequestPayload::toJson() const
{
    // Starts as an object so that two blank fields give {} and not null.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    if (const QString trimmed = platform.trimmed(); !trimmed.isEmpty()) {
        json["platform"] = trimmed.toStdString();
    }
    if (const QString trimmed = locale.trimmed(); !trimmed.isEmpty()) {
        json["locale"] = trimmed.toStdString();
    }
    return json;
}

} // namespace quillory
