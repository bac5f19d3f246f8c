#pragma once

#include "domain/models/legal_acceptance_payload.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// The body of a login or registration.
struct AuthRequestContext {
    static inline const QString platform = QStringLiteral("MACOS");

    QString email;
    // As typed: never trimmed.
    QString password;
    QString clientDeviceId;
    std::optional<QString> displayName;
    std::optional<LegalAcceptancePayload> legalAcceptance;

    bool operator==(const AuthRequestContext&) const = default;

    // "email" (trimmed), "password", "clientDeviceId", "platform", then "displayName" when it is not
    // blank and "legalAcceptance" when there is one.
    nlohmann::ordered_json toJson() const;
};

} // namespace quillory
