#include "presentation/account/forms/email_verification_form.h"

#include "core/utils/unhandled_error_zone.h"
#include "presentation/account/forms/sync_account_button.h"
#include "presentation/account/forms/sync_account_form_parts.h"
#include "presentation/account/forms/sync_account_text_field.h"
#include "presentation/account/forms/sync_account_validation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace quillory {

EmailVerificationForm::EmailVerificationForm(const Clock& clock, TimerFactory& timers, Callbacks callbacks,
                                             QWidget* parent)
    : QWidget(parent)
    , callbacks_(std::move(callbacks))
    , email_(SyncAccountFormParts::emailLabel(QStringLiteral("emailVerificationEmailLabel"), this))
    , code_(new SyncAccountTextField(QStringLiteral("emailVerificationCodeField"), QStringLiteral("Verification code"),
                                     SyncAccountTextField::Kind::code, this))
    , verify_(new SyncAccountButton(QStringLiteral("emailVerificationConfirmButton"), QStringLiteral("Verify email"),
                                    SyncAccountButton::Look::filled, this))
    , resend_(new SyncAccountButton(QStringLiteral("emailVerificationResendButton"), QStringLiteral("Resend code"),
                                    SyncAccountButton::Look::outlined, this))
    , back_(SyncAccountFormParts::backButton(QStringLiteral("emailVerificationBackToLoginButton"), this))
    , cooldown_(clock, timers, [this] { render(); })
{
    setObjectName(QStringLiteral("emailVerificationForm"));
    verify_->setMinimumHeight(54);
    connect(code_, &SyncAccountTextField::edited, this, [this] {
        if (showErrors_) {
            code_->setError(SyncAccountValidation::verificationCodeError(code_->text()));
        }
    });
    connect(code_->input(), &QLineEdit::returnPressed, this, [this] { UnhandledErrorZone::guard(confirm()); });
    connect(verify_, &QPushButton::clicked, this, [this] { UnhandledErrorZone::guard(confirm()); });
    connect(resend_, &QPushButton::clicked, this, [this] { UnhandledErrorZone::guard(resend()); });
    connect(back_, &QPushButton::clicked, this, [this] {
        if (callbacks_.onBackToLogin && !verifying_ && !resending_) {
            callbacks_.onBackToLogin();
        }
    });

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(resend_, 1);
    row->addWidget(back_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(email_);
    column->addWidget(code_);
    column->addWidget(verify_);
    column->addLayout(row);
    column->addWidget(SyncAccountFormParts::spamNote(this));
    render();
}

QPushButton* EmailVerificationForm::verifyButton() const
{
    return verify_;
}

QPushButton* EmailVerificationForm::resendButton() const
{
    return resend_;
}

void EmailVerificationForm::setEmail(const QString& email)
{
    email_->setText(email);
}

void EmailVerificationForm::setBusy(bool verifying, bool resending)
{
    verifying_ = verifying;
    resending_ = resending;
    render();
}

void EmailVerificationForm::setResendCooldownEndsAt(std::optional<qint64> endsAtMs)
{
    cooldown_.setEndsAt(endsAtMs);
}

void EmailVerificationForm::resetErrors()
{
    showErrors_ = false;
    code_->setError(std::nullopt);
}

void EmailVerificationForm::render()
{
    const bool busy = verifying_ || resending_;
    verify_->setEnabled(!busy);
    verify_->setBusy(verifying_);
    const std::optional<int> left = cooldown_.remainingSeconds();
    resend_->setText(left ? QStringLiteral("Resend in ") + SyncAccountCooldown::format(*left)
                          : QStringLiteral("Resend code"));
    resend_->setEnabled(!busy && !left);
    resend_->setBusy(resending_);
    back_->setEnabled(!busy);
}

QCoro::Task<> EmailVerificationForm::confirm()
{
    if (verifying_ || resending_ || confirmRunning_) {
        co_return;
    }
    if (const auto error = SyncAccountValidation::verificationCodeError(code_->text())) {
        showErrors_ = true;
        code_->setError(error);
        co_return;
    }
    QCoro::Task<> running = runGuardedFormAction(this, confirmRunning_, callbacks_.onVerify);
    co_await std::move(running);
}

QCoro::Task<> EmailVerificationForm::resend()
{
    if (verifying_ || resending_ || confirmRunning_ || resendRunning_ || cooldown_.isRunning()) {
        co_return;
    }
    QCoro::Task<> running = runGuardedFormAction(this, resendRunning_, callbacks_.onResend);
    co_await std::move(running);
}

void EmailVerificationForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [self = QPointer<EmailVerificationForm>(this)] {
        if (self && self->isVisible()) {
            self->code_->input()->setFocus(Qt::OtherFocusReason);
        }
    });
}

} // namespace quillory
