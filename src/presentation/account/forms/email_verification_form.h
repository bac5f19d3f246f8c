#pragma once

#include "presentation/account/forms/sync_account_cooldown.h"
#include "presentation/account/forms/sync_account_form_action.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace quillory {

class Clock;
class SyncAccountButton;
class SyncAccountTextField;
class TimerFactory;

// The six-digit code mailed after a registration: "Verify email", "Resend code" (counting down
// while the host's cooldown runs) and back to the sign-in form.
class EmailVerificationForm final : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        SyncAccountFormAction onVerify;
        SyncAccountFormAction onResend;
        std::function<void()> onBackToLogin;
    };

    EmailVerificationForm(const Clock& clock, TimerFactory& timers, Callbacks callbacks, QWidget* parent = nullptr);

    SyncAccountTextField* codeField() const { return code_; }
    QPushButton* verifyButton() const;
    QPushButton* resendButton() const;
    QPushButton* backButton() const { return back_; }

    void setEmail(const QString& email);
    void setBusy(bool verifying, bool resending);
    void setResendCooldownEndsAt(std::optional<qint64> endsAtMs);
    void resetErrors();

    QCoro::Task<> confirm();
    QCoro::Task<> resend();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    Callbacks callbacks_;
    QLabel* email_;
    SyncAccountTextField* code_;
    SyncAccountButton* verify_;
    SyncAccountButton* resend_;
    QPushButton* back_;
    SyncAccountCooldown cooldown_;
    bool verifying_ = false;
    bool resending_ = false;
    bool confirmRunning_ = false;
    bool resendRunning_ = false;
    bool showErrors_ = false;
};

} // namespace quillory
