#pragma once

#include "presentation/account/forms/sync_account_cooldown.h"
#include "presentation/account/forms/sync_account_form_action.h"
#include "presentation/account/forms/sync_account_text_field.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace quillory {

class Clock;
class SyncAccountButton;
class TimerFactory;

// The shape of the forms that finish what a mailed code started: the address the code went to in
// bold, the code field and whatever fields the form asks for under it, the submit button, a
// send-again button that counts down while the host's cooldown runs beside the round back-to-login
// button, and the spam note. Enter in any field submits; the fields are checked first, and once a
// submit has shown their errors the errors follow the typing. While either action runs, neither
// starts again and the way back waits.
class SyncAccountCodeForm : public QWidget {
    Q_OBJECT

public:
    struct Field {
        // The input's objectName; the label is its accessible name.
        QString key;
        QString label;
        SyncAccountTextField::Kind kind = SyncAccountTextField::Kind::plain;
        // The error for what the field holds now, none when it passes.
        std::function<std::optional<QString>()> check;
    };

    struct Keys {
        QString form;
        QString emailLabel;
        // The code first, then the others in the order they stand.
        std::vector<Field> fields;
        QString submitButton;
        QString submitText;
        QString resendButton;
        QString resendText;
        // Put before the countdown ("Resend in " for "Resend in 0:59").
        QString resendCountdown;
        QString backButton;
    };

    struct Callbacks {
        SyncAccountFormAction onSubmit;
        SyncAccountFormAction onResend;
        std::function<void()> onBackToLogin;
    };

    SyncAccountCodeForm(const Clock& clock, TimerFactory& timers, Keys keys, Callbacks callbacks,
                        QWidget* parent = nullptr);

    SyncAccountTextField* codeField() const { return fields_.front(); }
    QPushButton* submitButton() const;
    QPushButton* resendButton() const;
    QPushButton* backButton() const { return back_; }

    void setEmail(const QString& email);
    void setBusy(bool submitting, bool resending);
    void setResendCooldownEndsAt(std::optional<qint64> endsAtMs);
    void resetErrors();

    QCoro::Task<> submit();
    QCoro::Task<> resend();

protected:
    // The fields in the order of `Keys::fields`.
    SyncAccountTextField* field(std::size_t index) const { return fields_.at(index); }

    void showEvent(QShowEvent* event) override;

private:
    void render();
    bool hasErrors() const;
    void updateErrors();

    Keys keys_;
    Callbacks callbacks_;
    QLabel* email_;
    std::vector<SyncAccountTextField*> fields_;
    SyncAccountButton* submit_;
    SyncAccountButton* resend_;
    QPushButton* back_;
    SyncAccountCooldown cooldown_;
    bool submitting_ = false;
    bool resending_ = false;
    bool submitRunning_ = false;
    bool resendRunning_ = false;
    bool showErrors_ = false;
};

} // namespace quillory
