/*
 * Builds a form from the texts, keys and field checks in Keys and guards its two actions, submit()
 * and resend(). The host reports progress through setBusy() and the cooldown's end through
 * setResendCooldownEndsAt(); both lead to render(), which sets the buttons. Errors take a separate
 * path: a failed submit turns showErrors_ on, and from then on updateErrors() runs the checks
 * after each edit until resetErrors().
 */
#include "presentation/account/forms/sync_account_code_form.h"

#include "core/utils/unhandled_error_zone.h"
#include "presentation/account/forms/sync_account_button.h"
#include "presentation/account/forms/sync_account_form_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace quillory {
namespace {

// Made in the order they stand, before the buttons, so that Tab and screen readers meet them in
// that order.
std::vector<SyncAccountTextField*> makeFields(const std::vector<SyncAccountCodeForm::Field>& fields, QWidget* parent)
{
    // The result has the same order and length as the input; updateErrors() relies on that when it
    // pairs both lists by index.
    std::vector<SyncAccountTextField*> made;
    made.reserve(fields.size());
    for (const SyncAccountCodeForm::Field& field : fields) {
        made.push_back(new SyncAccountTextField(field.key, field.label, field.kind, parent));
    }
    return made;
}

} // namespace

// The keys parameter is moved from first, so the later initialisers read keys_, which must stay
// declared ahead of the widgets. cooldown_ comes after the buttons because its callback renders
// them.
SyncAccountCodeForm::SyncAccountCodeForm(const Clock& clock, TimerFactory& timers, Keys keys, Callbacks callbacks,
                                         QWidget* parent)
    : QWidget(parent)
    , keys_(std::move(keys))
    , callbacks_(std::move(callbacks))
    , email_(SyncAccountFormParts::emailLabel(keys_.emailLabel, this))
    , fields_(makeFields(keys_.fields, this))
    , submit_(new SyncAccountButton(keys_.submitButton, keys_.submitText, SyncAccountButton::Look::filled, this))
    , resend_(new SyncAccountButton(keys_.resendButton, keys_.resendText, SyncAccountButton::Look::outlined, this))
    , back_(SyncAccountFormParts::backButton(keys_.backButton, this))
    , cooldown_(clock, timers, [this] { render(); })
{
    // At least one field is required: codeField() takes the front of the list, and showEvent()
    // puts the focus there.
    Q_ASSERT(!fields_.empty());
    setObjectName(keys_.form);
    submit_->setMinimumHeight(54);
    for (SyncAccountTextField* field : fields_) {
        // An edit in one field refreshes the errors of all, so a check that also reads another
        // field stays current.
        connect(field, &SyncAccountTextField::edited, this, &SyncAccountCodeForm::updateErrors);
        connect(field->input(), &QLineEdit::returnPressed, this, [this] { UnhandledErrorZone::guard(submit()); });
    }
    connect(submit_, &QPushButton::clicked, this, [this] { UnhandledErrorZone::guard(submit()); });
    connect(resend_, &QPushButton::clicked, this, [this] { UnhandledErrorZone::guard(resend()); });
    connect(back_, &QPushButton::clicked, this, [this] {
        if (callbacks_.onBackToLogin && !submitting_ && !resending_) {
            callbacks_.onBackToLogin();
        }
    });

    // Created without a parent; addLayout() below hands it to the column.
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(resend_, 1);
    row->addWidget(back_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(email_);
    for (SyncAccountTextField* field : fields_) {
        column->addWidget(field);
    }
    column->addWidget(submit_);
    column->addLayout(row);
    column->addWidget(SyncAccountFormParts::spamNote(this));
    render();
}

QPushButton* SyncAccountCodeForm::submitButton() const
{
    return submit_;
}

QPushButton* SyncAccountCodeForm::resendButton() const
{
    return resend_;
}

void SyncAccountCodeForm::setEmail(const QString& email)
{
    email_->setText(email);
}

void SyncAccountCodeForm::setBusy(bool submitting, bool resending)
{
    submitting_ = submitting;
    resending_ = resending;
    render();
}

void SyncAccountCodeForm::setResendCooldownEndsAt(std::optional<qint64> endsAtMs)
{
    cooldown_.setEndsAt(endsAtMs);
}

void SyncAccountCodeForm::resetErrors()
{
    showErrors_ = false;
    updateErrors();
}

void SyncAccountCodeForm::render()
{
    // Either action disables all three buttons, but the spinner shows only on the button whose
    // action is running.
    const bool busy = submitting_ || resending_;
    submit_->setEnabled(!busy);
    submit_->setBusy(submitting_);
    const std::optional<int> left = cooldown_.remainingSeconds();
    resend_->setText(left ? keys_.resendCountdown + SyncAccountCooldown::format(*left) : keys_.resendText);
    // Resending needs both an idle form and a finished countdown. The last tick renders once more,
    // which brings back resendText and enables the button.
    resend_->setEnabled(!busy && !left);
    resend_->setBusy(resending_);
    back_->setEnabled(!busy);
}

// Works without showing anything, so submit() can test the fields before it turns the errors on. A
// field without a check always passes.
bool SyncAccountCodeForm::hasErrors() const
{
    for (const Field& field : keys_.fields) {
        if (field.check && field.check()) {
            return true;
        }
    }
    return false;
}

void SyncAccountCodeForm::updateErrors()
{
    for (std::size_t index = 0; index < fields_.size(); ++index) {
        const Field& field = keys_.fields[index];
        // While showErrors_ is off each field gets no error, which is how resetErrors() clears
        // them.
        fields_[index]->setError(showErrors_ && field.check ? field.check() : std::nullopt);
    }
}

QCoro::Task<> SyncAccountCodeForm::submit()
{
    // Enter in a field gets here even when the button is disabled, so the state is checked again.
    if (submitting_ || resending_ || submitRunning_) {
        co_return;
    }
    if (hasErrors()) {
        showErrors_ = true;
        updateErrors();
        co_return;
    }
    QCoro::Task<> running = runGuardedFormAction(this, submitRunning_, callbacks_.onSubmit);
    co_await std::move(running);
}

QCoro::Task<> SyncAccountCodeForm::resend()
{
    // The fields are not checked here: a new code can be requested while they are empty or wrong.
    if (submitting_ || resending_ || submitRunning_ || resendRunning_ || cooldown_.isRunning()) {
        co_return;
    }
    QCoro::Task<> running = runGuardedFormAction(this, resendRunning_, callbacks_.onResend);
    co_await std::move(running);
}

void SyncAccountCodeForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [self = QPointer<SyncAccountCodeForm>(this)] {
        // By the time the timer fires the form may be hidden again; it then leaves the focus
        // alone.
        if (self && self->isVisible()) {
            self->codeField()->input()->setFocus(Qt::OtherFocusReason);
        }
    });
}

} // namespace quillory
