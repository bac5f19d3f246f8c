/*
 * Declares a form that the host steers through setters for the busy state and the cooldown, and
 * that reports back through Callbacks.
 */
#pragma once

#include "presentation/account/forms/sync_account_cooldown.h"
#include "presentation/account/forms/sync_account_form_action.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace quillory {

class Clock;
class SyncAccountButton;
class SyncAccountTextField;
class TimerFactory;

// Asks for a reset code for an e-mail address; "Send reset code" waits out the host's cooldown.
class PasswordResetRequestForm final : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        SyncAccountFormAction onSubmit;
        std::function<void()> onBackToLogin;
    };

    PasswordResetRequestForm(const Clock& clock, TimerFactory& timers, Callbacks callbacks, QWidget* parent = nullptr);

    SyncAccountTextField* emailField() const { return email_; }
    QPushButton* sendButton() const;
    QPushButton* backButton() const;

    void setBusy(bool busy);
    void setCooldownEndsAt(std::optional<qint64> endsAtMs);
    void resetErrors();

    QCoro::Task<> submit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    Callbacks callbacks_;
    SyncAccountTextField* email_;
    SyncAccountButton* send_;
    SyncAccountButton* back_;
    SyncAccountCooldown cooldown_;
    // Set by the host through setBusy(); it disables both buttons and makes submit() return at
    // once.
    bool busy_ = false;
    // Handed to runGuardedFormAction by submit(), which returns early while it is true.
    bool running_ = false;
    // Turned on by a submit with a failing address and off by resetErrors().
    bool showErrors_ = false;
};

} // namespace quillory
