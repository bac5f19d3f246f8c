#pragma once

#include "presentation/account/forms/sync_account_code_form.h"

namespace quillory {

// The six-digit code mailed after a registration: "Verify email", "Resend code" (counting down
// while the host's cooldown runs) and back to the sign-in form.
class EmailVerificationForm final : public SyncAccountCodeForm {
    Q_OBJECT

public:
    struct Callbacks {
        SyncAccountFormAction onVerify;
        SyncAccountFormAction onResend;
        std::function<void()> onBackToLogin;
    };

    EmailVerificationForm(const Clock& clock, TimerFactory& timers, Callbacks callbacks, QWidget* parent = nullptr);

    QPushButton* verifyButton() const { return submitButton(); }

    QCoro::Task<> confirm() { return submit(); }
};

} // namespace quillory
