#pragma once

namespace quillory {

// Names an account request for the choice of its failure messages.
enum class AuthRequestOperation {
    registerAccount,
    login,
    refresh,
    logout,
    emailVerificationConfirm,
    emailVerificationResend,
    passwordResetRequest,
    passwordResetConfirm,
    legalStatus,
    legalAcceptance,
    accountDeletionRequest,
};

} // namespace quillory
