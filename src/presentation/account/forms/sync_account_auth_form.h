#pragma once

#include "presentation/account/forms/sync_account_form_action.h"
#include "presentation/account/sync_account_modes.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace quillory {

class SegmentButton;
class SyncAccountButton;
class SyncAccountTextField;

// Log in or register: e-mail, the optional display name (register only) and the password, the
// submit button and "Forgot password?". A submit that fails the checks shows the errors under the
// fields, which from then on follow every keystroke; nothing is sent then. Enter (also on the
// keypad) submits unless Alt or Shift is held. The host owns what the fields mean: it reads and
// clears them, and it passes the busy flag in.
class SyncAccountAuthForm final : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void(SyncAccountFormMode)> onModeChanged;
        SyncAccountFormAction onSubmit;
        // Empty: no "Forgot password?".
        std::function<void()> onForgotPassword;
    };

    explicit SyncAccountAuthForm(Callbacks callbacks, QWidget* parent = nullptr);

    SyncAccountTextField* emailField() const { return email_; }
    SyncAccountTextField* displayNameField() const { return displayName_; }
    SyncAccountTextField* passwordField() const { return password_; }
    QPushButton* submitButton() const;

    void setMode(SyncAccountFormMode mode);
    SyncAccountFormMode mode() const { return mode_; }
    void setBusy(bool busy);
    // The refresh variant: `submitLabel` on the button (when not blank), no mode selector and no
    // "Forgot password?".
    void setRefreshVariant(bool refresh, const QString& submitLabel);
    // A form shown anew starts without errors.
    void resetErrors();
    bool isShowingErrors() const { return showErrors_; }

    // The guarded submit of the button, Enter and the fields.
    QCoro::Task<> submit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void updateErrors();

    Callbacks callbacks_;
    QWidget* modeSelector_;
    SegmentButton* loginSegment_;
    SegmentButton* registerSegment_;
    QWidget* selectorGap_;
    SyncAccountTextField* email_;
    SyncAccountTextField* displayName_;
    SyncAccountTextField* password_;
    SyncAccountButton* submit_;
    SyncAccountButton* forgot_;
    SyncAccountFormMode mode_ = SyncAccountFormMode::login;
    QString submitLabel_;
    bool refresh_ = false;
    bool busy_ = false;
    bool running_ = false;
    bool showErrors_ = false;
};

} // namespace quillory
