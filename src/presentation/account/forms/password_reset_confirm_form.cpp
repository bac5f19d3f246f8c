#include "presentation/account/forms/password_reset_confirm_form.h"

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

PasswordResetConfirmForm::PasswordResetConfirmForm(const Clock& clock, TimerFactory& timers, Callbacks callbacks,
                                                   QWidget* parent)
    : QWidget(parent)
    , callbacks_(std::move(callbacks))
    , email_(SyncAccountFormParts::emailLabel(QStringLiteral("passwordResetEmailLabel"), this))
    , code_(new SyncAccountTextField(QStringLiteral("passwordResetCodeField"), QStringLiteral("Reset code"),
                                     SyncAccountTextField::Kind::code, this))
    , newPassword_(new SyncAccountTextField(QStringLiteral("passwordResetNewPasswordField"),
                                            QStringLiteral("New password"), SyncAccountTextField::Kind::password, this))
    , confirmPassword_(new SyncAccountTextField(QStringLiteral("passwordResetConfirmPasswordField"),
                                                QStringLiteral("Confirm password"),
                                                SyncAccountTextField::Kind::password, this))
    , confirm_(new SyncAccountButton(QStringLiteral("passwordResetConfirmButton"), QStringLiteral("Reset password"),
                                     SyncAccountButton::Look::filled, this))
    , requestNewCode_(new SyncAccountButton(QStringLiteral("passwordResetRequestNewCodeButton"),
                                            QStringLiteral("Request new code"), SyncAccountButton::Look::outlined,
                                            this))
    , back_(SyncAccountFormParts::backButton(QStringLiteral("passwordResetBackToLoginButton"), this))
    , cooldown_(clock, timers, [this] { render(); })
{
    setObjectName(QStringLiteral("passwordResetConfirmForm"));
    confirm_->setMinimumHeight(54);
    for (SyncAccountTextField* field : {code_, newPassword_, confirmPassword_}) {
        connect(field, &SyncAccountTextField::edited, this, &PasswordResetConfirmForm::updateErrors);
        connect(field->input(), &QLineEdit::returnPressed, this, [this] { UnhandledErrorZone::guard(confirm()); });
    }
    connect(confirm_, &QPushButton::clicked, this, [this] { UnhandledErrorZone::guard(confirm()); });
    connect(requestNewCode_, &QPushButton::clicked, this, [this] { UnhandledErrorZone::guard(requestNewCode()); });
    connect(back_, &QPushButton::clicked, this, [this] {
        if (callbacks_.onBackToLogin && !confirming_ && !requesting_) {
            callbacks_.onBackToLogin();
        }
    });

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(requestNewCode_, 1);
    row->addWidget(back_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(email_);
    column->addWidget(code_);
    column->addWidget(newPassword_);
    column->addWidget(confirmPassword_);
    column->addWidget(confirm_);
    column->addLayout(row);
    column->addWidget(SyncAccountFormParts::spamNote(this));
    render();
}

QPushButton* PasswordResetConfirmForm::confirmButton() const
{
    return confirm_;
}

QPushButton* PasswordResetConfirmForm::requestNewCodeButton() const
{
    return requestNewCode_;
}

void PasswordResetConfirmForm::setEmail(const QString& email)
{
    email_->setText(email);
}

void PasswordResetConfirmForm::setBusy(bool confirming, bool requestingNewCode)
{
    confirming_ = confirming;
    requesting_ = requestingNewCode;
    render();
}

void PasswordResetConfirmForm::setCooldownEndsAt(std::optional<qint64> endsAtMs)
{
    cooldown_.setEndsAt(endsAtMs);
}

void PasswordResetConfirmForm::resetErrors()
{
    showErrors_ = false;
    updateErrors();
}

void PasswordResetConfirmForm::render()
{
    const bool busy = confirming_ || requesting_;
    confirm_->setEnabled(!busy);
    confirm_->setBusy(confirming_);
    const std::optional<int> left = cooldown_.remainingSeconds();
    requestNewCode_->setText(left ? QStringLiteral("Request in ") + SyncAccountCooldown::format(*left)
                                  : QStringLiteral("Request new code"));
    requestNewCode_->setEnabled(!busy && !left);
    requestNewCode_->setBusy(requesting_);
    back_->setEnabled(!busy);
}

bool PasswordResetConfirmForm::hasErrors() const
{
    return SyncAccountValidation::resetCodeError(code_->text()) ||
           SyncAccountValidation::newPasswordError(newPassword_->text()) ||
           SyncAccountValidation::confirmPasswordError(confirmPassword_->text(), newPassword_->text());
}

void PasswordResetConfirmForm::updateErrors()
{
    if (!showErrors_) {
        for (SyncAccountTextField* field : {code_, newPassword_, confirmPassword_}) {
            field->setError(std::nullopt);
        }
        return;
    }
    code_->setError(SyncAccountValidation::resetCodeError(code_->text()));
    newPassword_->setError(SyncAccountValidation::newPasswordError(newPassword_->text()));
    confirmPassword_->setError(
        SyncAccountValidation::confirmPasswordError(confirmPassword_->text(), newPassword_->text()));
}

QCoro::Task<> PasswordResetConfirmForm::confirm()
{
    if (confirming_ || requesting_ || confirmRunning_) {
        co_return;
    }
    if (hasErrors()) {
        showErrors_ = true;
        updateErrors();
        co_return;
    }
    QCoro::Task<> running = runGuardedFormAction(this, confirmRunning_, callbacks_.onConfirm);
    co_await std::move(running);
}

QCoro::Task<> PasswordResetConfirmForm::requestNewCode()
{
    if (confirming_ || requesting_ || confirmRunning_ || requestRunning_ || cooldown_.isRunning()) {
        co_return;
    }
    QCoro::Task<> running = runGuardedFormAction(this, requestRunning_, callbacks_.onRequestNewCode);
    co_await std::move(running);
}

void PasswordResetConfirmForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [self = QPointer<PasswordResetConfirmForm>(this)] {
        if (self && self->isVisible()) {
            self->code_->input()->setFocus(Qt::OtherFocusReason);
        }
    });
}

} // namespace quillory
