/*
 * Sets up the shared code form for choosing a new password with a mailed reset code. It supplies
 * three fields, each with its own check, along with texts and object names, and passes the
 * caller's callbacks on to SyncAccountCodeForm. The checks read the fields at the moment they run,
 * so they judge the current text.
 */
#include "presentation/account/forms/password_reset_confirm_form.h"

#include "presentation/account/forms/sync_account_validation.h"

namespace quillory {

// Callbacks is taken by value, so its functions can be moved into the base without touching the
// caller's copy. They are renamed on the way: onConfirm serves as the submit action and
// onRequestNewCode as the resend action.
PasswordResetConfirmForm::PasswordResetConfirmForm(const Clock& clock, TimerFactory& timers, Callbacks callbacks,
                                                   QWidget* parent)
    : SyncAccountCodeForm(
          clock, timers,
          {
              .form = QStringLiteral("passwordResetConfirmForm"),
              .emailLabel = QStringLiteral("passwordResetEmailLabel"),
              .fields = {{.key = QStringLiteral("passwordResetCodeField"),
                          .label = QStringLiteral("Reset code"),
                          .kind = SyncAccountTextField::Kind::code,
                          .check = [this] { return SyncAccountValidation::resetCodeError(codeField()->text()); }},
                         {.key = QStringLiteral("passwordResetNewPasswordField"),
                          .label = QStringLiteral("New password"),
                          .kind = SyncAccountTextField::Kind::password,
                          .check =
                              [this] { return SyncAccountValidation::newPasswordError(newPasswordField()->text()); }},
                         {.key = QStringLiteral("passwordResetConfirmPasswordField"),
                          .label = QStringLiteral("Confirm password"),
                          .kind = SyncAccountTextField::Kind::password,
                          .check =
                              [this] {
                                  // This check depends on two fields, so editing the new password
                                  // can change its answer while the confirmation stays the same.
                                  // The confirmation goes first and the new password second; both
                                  // are texts, so the compiler would not notice a swap.
                                  return SyncAccountValidation::confirmPasswordError(confirmPasswordField()->text(),
                                                                                     newPasswordField()->text());
                              }}},
              .submitButton = QStringLiteral("passwordResetConfirmButton"),
              .submitText = QStringLiteral("Reset password"),
              .resendButton = QStringLiteral("passwordResetRequestNewCodeButton"),
              .resendText = QStringLiteral("Request new code"),
              .resendCountdown = QStringLiteral("Request in "),
              .backButton = QStringLiteral("passwordResetBackToLoginButton"),
          },
          {
              .onSubmit = std::move(callbacks.onConfirm),
              .onResend = std::move(callbacks.onRequestNewCode),
              .onBackToLogin = std::move(callbacks.onBackToLogin),
          },
          parent)
{
}

} // namespace quillory
