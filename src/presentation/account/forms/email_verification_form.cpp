/*
 * Sets up the shared code form for verifying an email address: one code field, its check, the
 * button texts and the object names. All behaviour beyond that comes from SyncAccountCodeForm, to
 * which the caller's callbacks are handed over.
 */
#include "presentation/account/forms/email_verification_form.h"

#include "presentation/account/forms/sync_account_validation.h"

namespace quillory {

// The check captures `this` while the base is still being constructed, and reads the field's text
// only when it runs. Designated initializers must keep the order in which the members are
// declared, or the code does not compile.
EmailVerificationForm::EmailVerificationForm(const Clock& clock, TimerFactory& timers, Callbacks callbacks,
                                             QWidget* parent)
    : SyncAccountCodeForm(
          clock, timers,
          {
              .form = QStringLiteral("emailVerificationForm"),
              .emailLabel = QStringLiteral("emailVerificationEmailLabel"),
              .fields = {{.key = QStringLiteral("emailVerificationCodeField"),
                          .label = QStringLiteral("Verification code"),
                          .kind = SyncAccountTextField::Kind::code,
                          .check =
                              [this] { return SyncAccountValidation::verificationCodeError(codeField()->text()); }}},
              .submitButton = QStringLiteral("emailVerificationConfirmButton"),
              .submitText = QStringLiteral("Verify email"),
              .resendButton = QStringLiteral("emailVerificationResendButton"),
              .resendText = QStringLiteral("Resend code"),
              .resendCountdown = QStringLiteral("Resend in "),
              .backButton = QStringLiteral("emailVerificationBackToLoginButton"),
          },
          {
              .onSubmit = std::move(callbacks.onVerify),
              .onResend = std::move(callbacks.onResend),
              .onBackToLogin = std::move(callbacks.onBackToLogin),
          },
          parent)
{
}

} // namespace quillory
