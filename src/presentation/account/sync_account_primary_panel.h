#pragma once

#include "presentation/account/forms/email_verification_form.h"
#include "presentation/account/forms/password_reset_confirm_form.h"
#include "presentation/account/forms/password_reset_request_form.h"
#include "presentation/account/forms/sync_account_auth_form.h"
#include "presentation/account/sync_account_info_card.h"
#include "presentation/account/sync_account_modes.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class QLabel;

namespace quillory {

class Clock;
class SyncAccountButton;
class TimerFactory;

// The account page's primary card: one panel at a time, each under its own heading: the note that
// sync auth is unavailable, one of the four forms (sign-in, e-mail verification, password reset
// request and confirm), or the session's "Log out". It hosts the forms for the page, which owns
// what they mean: it hands the forms' actions in and the state to show at every change.
class SyncAccountPrimaryPanel final : public SyncAccountInfoCard {
    Q_OBJECT

public:
    struct Callbacks {
        SyncAccountAuthForm::Callbacks signIn;
        EmailVerificationForm::Callbacks verification;
        PasswordResetRequestForm::Callbacks resetRequest;
        PasswordResetConfirmForm::Callbacks resetConfirm;
        std::function<void()> onLogout;
    };

    // What the page's state says the card shows.
    struct State {
        SyncAccountPanel panel = SyncAccountPanel::signIn;
        SyncAccountFormMode mode = SyncAccountFormMode::login;
        bool requiresDeviceSessionRefresh = false;
        bool isSubmitting = false;
        bool isConfirmingVerification = false;
        bool isResendingVerification = false;
        bool isRequestingPasswordReset = false;
        bool isConfirmingPasswordReset = false;
        QString pendingVerificationEmail;
        std::optional<qint64> verificationResendCooldownEndsAt;
        QString pendingPasswordResetEmail;
        std::optional<qint64> passwordResetCooldownEndsAt;
    };

    SyncAccountPrimaryPanel(const Clock& clock, TimerFactory& timers, Callbacks callbacks, QWidget* parent = nullptr);

    void setState(const State& state);

    SyncAccountAuthForm& authForm() const { return *authForm_; }
    EmailVerificationForm& verificationForm() const { return *verificationForm_; }
    PasswordResetRequestForm& resetRequestForm() const { return *resetRequestForm_; }
    PasswordResetConfirmForm& resetConfirmForm() const { return *resetConfirmForm_; }

private:
    // In the order of SyncAccountPanel; only the one shown takes room, so the card is as tall as
    // what it shows.
    std::array<QWidget*, 6> panels_{};
    QWidget* shown_ = nullptr;
    QLabel* unavailableText_;
    SyncAccountAuthForm* authForm_;
    EmailVerificationForm* verificationForm_;
    PasswordResetRequestForm* resetRequestForm_;
    PasswordResetConfirmForm* resetConfirmForm_;
    SyncAccountButton* logoutButton_;
};

} // namespace quillory
