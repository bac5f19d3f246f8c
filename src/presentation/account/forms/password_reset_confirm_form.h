#pragma once

#include "presentation/account/forms/sync_account_code_form.h"

namespace quillory {

// The reset code from the mail and the new password twice: "Reset password", "Request new code"
// (counting down while the host's cooldown runs) and back to the sign-in form.
class PasswordResetConfirmForm final : public SyncAccountCodeForm {
    Q_OBJECT

public:
    struct Callbacks {
        SyncAccountFormAction onConfirm;
        SyncAccountFormAction onRequestNewCode;
        std::function<void()> onBackToLogin;
    };

    PasswordResetConfirmForm(const Clock& clock, TimerFactory& timers, Callbacks callbacks, QWidget* parent = nullptr);

    SyncAccountTextField* newPasswordField() const { return field(1); }
    SyncAccountTextField* confirmPasswordField() const { return field(2); }
    QPushButton* confirmButton() const { return submitButton(); }
    QPushButton* requestNewCodeButton() const { return resendButton(); }

    void setCooldownEndsAt(std::optional<qint64> endsAtMs) { setResendCooldownEndsAt(endsAtMs); }

    QCoro::Task<> confirm() { return submit(); }
    QCoro::Task<> requestNewCode() { return resend(); }
};

} // namespace quillory
