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

// The reset code from the mail and the new password twice: "Reset password", "Request new code"
// (counting down while the host's cooldown runs) and back to the sign-in form.
class PasswordResetConfirmForm final : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        SyncAccountFormAction onConfirm;
        SyncAccountFormAction onRequestNewCode;
        std::function<void()> onBackToLogin;
    };

    PasswordResetConfirmForm(const Clock& clock, TimerFactory& timers, Callbacks callbacks, QWidget* parent = nullptr);

    SyncAccountTextField* codeField() const { return code_; }
    SyncAccountTextField* newPasswordField() const { return newPassword_; }
    SyncAccountTextField* confirmPasswordField() const { return confirmPassword_; }
    QPushButton* confirmButton() const;
    QPushButton* requestNewCodeButton() const;

    void setEmail(const QString& email);
    void setBusy(bool confirming, bool requestingNewCode);
    void setCooldownEndsAt(std::optional<qint64> endsAtMs);
    void resetErrors();

    QCoro::Task<> confirm();
    QCoro::Task<> requestNewCode();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void updateErrors();
    bool hasErrors() const;

    Callbacks callbacks_;
    QLabel* email_;
    SyncAccountTextField* code_;
    SyncAccountTextField* newPassword_;
    SyncAccountTextField* confirmPassword_;
    SyncAccountButton* confirm_;
    SyncAccountButton* requestNewCode_;
    QPushButton* back_;
    SyncAccountCooldown cooldown_;
    bool confirming_ = false;
    bool requesting_ = false;
    bool confirmRunning_ = false;
    bool requestRunning_ = false;
    bool showErrors_ = false;
};

} // namespace quillory
