#pragma once

#include <QUrl>

namespace quillory {

// The absolute addresses of the account, legal and account-deletion protocol, derived from the
// build's sync address.
struct AuthApiEndpoints {
    QUrl registerUri;
    QUrl loginUri;
    QUrl refreshUri;
    QUrl logoutUri;
    QUrl emailVerificationConfirmUri;
    QUrl emailVerificationResendUri;
    QUrl passwordResetRequestUri;
    QUrl passwordResetConfirmUri;
    QUrl legalStatusUri;
    QUrl legalAcceptanceUri;
    QUrl accountDeletionRequestsUri;

    bool operator==(const AuthApiEndpoints&) const = default;
};

} // namespace quillory
