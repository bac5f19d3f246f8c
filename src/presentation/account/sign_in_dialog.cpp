/*
 * Collects an email address and a password, runs the sign-in function it was given and closes as
 * accepted when that succeeds. submit() locks the fields, starts a coroutine and returns; the
 * coroutine later unlocks them and either accepts or shows the failure for another try. The submit
 * button's state is worked out in one place from the fields and submitting_, and submit() relies
 * on it as its precondition.
 */
#include "presentation/account/sign_in_dialog.h"

#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "core/utils/unhandled_error_zone.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {

SignInDialog::SignInDialog(SignIn signIn, AppLogger& logger, QWidget* parent)
    : QDialog(parent)
    , signIn_(std::move(signIn))
    , logger_(logger)
    , email_(new QLineEdit(this))
    , password_(new QLineEdit(this))
    , error_(new QLabel(this))
    , cancel_(new QPushButton(QStringLiteral("Cancel"), this))
    , submit_(new QPushButton(submitText, this))
{
    setObjectName(QStringLiteral("accountSignInDialog"));
    setWindowTitle(titleText);
    setModal(true);

    auto* title = new QLabel(titleText, this);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    titleFont.setBold(true);
    title->setFont(titleFont);

    email_->setObjectName(QStringLiteral("accountEmailField"));
    email_->setAccessibleName(QStringLiteral("Email"));
    email_->setPlaceholderText(QStringLiteral("name@example.com"));
    password_->setObjectName(QStringLiteral("accountPasswordField"));
    password_->setAccessibleName(QStringLiteral("Password"));
    password_->setEchoMode(QLineEdit::Password);

    error_->setObjectName(QStringLiteral("accountSignInError"));
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->hide();

    cancel_->setObjectName(QStringLiteral("accountSignInCancelButton"));
    submit_->setObjectName(QStringLiteral("accountSignInSubmitButton"));
    // Enter in either field presses the default button, and does nothing while that button is
    // disabled.
    submit_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(submit_, &QPushButton::clicked, this, &SignInDialog::submit);
    connect(email_, &QLineEdit::textChanged, this, &SignInDialog::updateSubmitEnabled);
    connect(password_, &QLineEdit::textChanged, this, &SignInDialog::updateSubmitEnabled);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Email"), email_);
    fields->addRow(QStringLiteral("Password"), password_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(submit_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(14);
    layout->addWidget(title);
    layout->addLayout(fields);
    layout->addWidget(error_);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    setMaximumWidth(520);
    // No textChanged has been emitted yet, so the button's state for the empty fields has to be
    // set here.
    updateSubmitEnabled();
}

QString SignInDialog::errorText() const
{
    return error_->isVisible() || !error_->text().isEmpty() ? error_->text() : QString();
}

void SignInDialog::updateSubmitEnabled()
{
    // An email of blanks counts as missing, but a password of blanks does not, since spaces can be
    // part of one.
    submit_->setEnabled(!submitting_ && !email_->text().trimmed().isEmpty() && !password_->text().isEmpty());
}

void SignInDialog::setSubmitting(bool submitting)
{
    // Must be assigned before updateSubmitEnabled(), which reads it. Unlocking therefore enables
    // the button only if both fields still hold text.
    submitting_ = submitting;
    email_->setEnabled(!submitting);
    password_->setEnabled(!submitting);
    updateSubmitEnabled();
}

void SignInDialog::submit()
{
    if (submitting_ || !submit_->isEnabled()) {
        return;
    }
    setSubmitting(true);
    error_->clear();
    error_->hide();
    // The lambda captures nothing and takes its data as parameters, because a coroutine copies
    // those into its frame, whereas captures would die with the temporary lambda at the end of
    // this statement, before the sign-in resumes. `signIn` is a copy for a like reason: the dialog
    // that holds the member may be deleted during the wait.
    UnhandledErrorZone::guard([](QPointer<SignInDialog> self, SignIn signIn, QString email,
                                 QString password) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            co_await signIn(std::move(email), std::move(password));
        } catch (...) {
            failure = std::current_exception();
        }
        // The QPointer is null once the dialog has been destroyed; neither outcome can be shown
        // then.
        if (!self) {
            co_return;
        }
        // Comes before the outcome is handled, so that after a failure the fields are open for
        // correction beside the message.
        self->setSubmitting(false);
        if (!failure) {
            self->accept();
            co_return;
        }
        const QString message = exceptionText(failure);
        self->logger_.warning(QStringLiteral("sign-in failed"), QStringLiteral("sync"), LogDetails::object(), message);
        self->error_->setText(message);
        self->error_->show();
    }(this, signIn_, email_->text(), password_->text()));
}

} // namespace quillory
