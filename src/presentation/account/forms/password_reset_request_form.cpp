/*
 * Gathers an email address and lets submit() decide whether a request may reach the host. Enter in
 * the field, a click on the send button and calls from outside all go through submit(), which
 * checks the busy state and cooldown before the address. setBusy() and each change of the cooldown
 * lead to render(), which sets the button texts and states. The field's error stays hidden until a
 * submit fails on it, then follows the edits until resetErrors().
 */
#include "presentation/account/forms/password_reset_request_form.h"

#include "core/utils/unhandled_error_zone.h"
#include "presentation/account/forms/sync_account_button.h"
#include "presentation/account/forms/sync_account_text_field.h"
#include "presentation/account/forms/sync_account_validation.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace quillory {

// The cooldown callback runs render(), which uses send_ and back_, so both are created before
// cooldown_. The cooldown's constructor only stores the callback, so render() first runs in the
// body below, once busy_ has its initial value.
PasswordResetRequestForm::PasswordResetRequestForm(const Clock& clock, TimerFactory& timers, Callbacks callbacks,
                                                   QWidget* parent)
    : QWidget(parent)
    , callbacks_(std::move(callbacks))
    , email_(new SyncAccountTextField(QStringLiteral("passwordResetRequestEmailField"), QStringLiteral("Email"),
                                      SyncAccountTextField::Kind::email, this))
    , send_(new SyncAccountButton(QStringLiteral("passwordResetRequestButton"), QStringLiteral("Send reset code"),
                                  SyncAccountButton::Look::filled, this))
    , back_(new SyncAccountButton(QStringLiteral("passwordResetRequestBackToLoginButton"),
                                  QStringLiteral("Back to login"), SyncAccountButton::Look::text, this))
    , cooldown_(clock, timers, [this] { render(); })
{
    setObjectName(QStringLiteral("passwordResetRequestForm"));
    send_->setMinimumHeight(54);
    connect(email_, &SyncAccountTextField::edited, this, [this] {
        if (showErrors_) {
            email_->setError(SyncAccountValidation::emailError(email_->text()));
        }
    });
    connect(email_->input(), &QLineEdit::returnPressed, this, [this] { UnhandledErrorZone::guard(submit()); });
    connect(send_, &QPushButton::clicked, this, [this] { UnhandledErrorZone::guard(submit()); });
    connect(back_, &QPushButton::clicked, this, [this] {
        if (callbacks_.onBackToLogin && !busy_) {
            callbacks_.onBackToLogin();
        }
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(email_);
    column->addWidget(send_);
    column->addWidget(back_, 0, Qt::AlignLeft);
    render();
}

QPushButton* PasswordResetRequestForm::sendButton() const
{
    return send_;
}

QPushButton* PasswordResetRequestForm::backButton() const
{
    return back_;
}

void PasswordResetRequestForm::setBusy(bool busy)
{
    busy_ = busy;
    render();
}

void PasswordResetRequestForm::setCooldownEndsAt(std::optional<qint64> endsAtMs)
{
    cooldown_.setEndsAt(endsAtMs);
}

void PasswordResetRequestForm::resetErrors()
{
    showErrors_ = false;
    email_->setError(std::nullopt);
}

void PasswordResetRequestForm::render()
{
    // No value means no countdown: the button gets its plain text back and can be enabled. With 59
    // seconds left it reads "Send in 0:59".
    const std::optional<int> left = cooldown_.remainingSeconds();
    send_->setText(left ? QStringLiteral("Send in ") + SyncAccountCooldown::format(*left)
                        : QStringLiteral("Send reset code"));
    send_->setEnabled(!busy_ && !left);
    send_->setBusy(busy_);
    back_->setEnabled(!busy_);
}

QCoro::Task<> PasswordResetRequestForm::submit()
{
    // A disabled button does not stop Enter in the field or a direct call, so the same conditions
    // are checked again here.
    if (busy_ || running_ || cooldown_.isRunning()) {
        co_return;
    }
    if (const auto error = SyncAccountValidation::emailError(email_->text())) {
        showErrors_ = true;
        email_->setError(error);
        co_return;
    }
    QCoro::Task<> running = runGuardedFormAction(this, running_, callbacks_.onSubmit);
    co_await std::move(running);
}

void PasswordResetRequestForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The form may be hidden again before the timer fires, so visibility is checked then and not
    // now.
    QTimer::singleShot(0, this, [self = QPointer<PasswordResetRequestForm>(this)] {
        if (self && self->isVisible()) {
            self->email_->input()->setFocus(Qt::OtherFocusReason);
        }
    });
}

} // namespace quillory
