#pragma once

namespace quillory {

// What the account page shows first: the sign-in form in one of its modes, or the review of the
// library's binding (from the account-history banner).
enum class SyncAccountInitialMode { login, register_, reviewLibraryBinding };

// The mode of the sign-in form.
enum class SyncAccountFormMode { login, register_ };

// What the page's primary card holds, one at a time.
enum class SyncAccountPanel {
    authUnavailable,
    passwordResetRequest,
    passwordResetConfirm,
    emailVerification,
    signIn,
    sessionActions,
};

} // namespace quillory
