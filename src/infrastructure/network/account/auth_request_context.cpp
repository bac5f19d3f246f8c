/*
 * Builds the JSON body that login and registration share. The object is an ordered one, so keys
 * are written in the order they are assigned.
 */
#include "infrastructure/network/account/auth_request_context.h"

namespace quillory {

nlohmann::ordered_json AuthRequestContext::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["email"] = email.trimmed().toStdString();
    json["password"] = password.toStdString();
    json["clientDeviceId"] = clientDeviceId.toStdString();
    json["platform"] = platform.toStdString();
    // A missing name and a blank one end alike: no key.
    if (const QString name = displayName.value_or(QString()).trimmed(); !name.isEmpty()) {
        json["displayName"] = name.toStdString();
    }
    if (legalAcceptance) {
        json["legalAcceptance"] = legalAcceptance->toJson();
    }
    return json;
}

} // namespace quillory
