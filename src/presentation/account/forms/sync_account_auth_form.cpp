/*
 * Keeps the mode, the refresh variant and the busy flag as plain members that the host sets, and
 * derives all visible state from them in render(). Clicks on the two mode segments are only
 * reported to the host. The submit button and the Enter key meet in submit(), which checks email
 * and password and then runs the host's action. render() ends in updateErrors(), so a change of
 * mode also brings the shown errors up to date.
 */
#include "presentation/account/forms/sync_account_auth_form.h"

#include "core/utils/unhandled_error_zone.h"
#include "presentation/account/forms/sync_account_button.h"
#include "presentation/account/forms/sync_account_text_field.h"
#include "presentation/account/forms/sync_account_validation.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/widgets/segment_button.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace quillory {

// modeSelector_ is the parent of both segments, so it has to be declared, and thereby created,
// before them.
SyncAccountAuthForm::SyncAccountAuthForm(Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , callbacks_(std::move(callbacks))
    , modeSelector_(new QWidget(this))
    , loginSegment_(new SegmentButton(QStringLiteral("Log in"), SegmentButton::Position::first, 12, modeSelector_))
    , registerSegment_(new SegmentButton(QStringLiteral("Register"), SegmentButton::Position::last, 12, modeSelector_))
    , selectorGap_(new QWidget(this))
    , email_(new SyncAccountTextField(QStringLiteral("syncAccountEmailField"), QStringLiteral("Email"),
                                      SyncAccountTextField::Kind::email, this))
    , displayName_(new SyncAccountTextField(QStringLiteral("syncAccountDisplayNameField"),
                                            QStringLiteral("Display name (optional)"),
                                            SyncAccountTextField::Kind::plain, this))
    , password_(new SyncAccountTextField(QStringLiteral("syncAccountPasswordField"), QStringLiteral("Password"),
                                         SyncAccountTextField::Kind::password, this))
    , submit_(new SyncAccountButton(QStringLiteral("syncAccountLoginButton"), QStringLiteral("Log in"),
                                    SyncAccountButton::Look::filled, this))
    , forgot_(new SyncAccountButton(QStringLiteral("syncAccountForgotPasswordButton"),
                                    QStringLiteral("Forgot password?"), SyncAccountButton::Look::text, this))
{
    setObjectName(QStringLiteral("syncAccountAuthForm"));
    // The form itself can hold the keyboard focus, so keyPressEvent() also works when no child has
    // it.
    setFocusPolicy(Qt::StrongFocus);
    modeSelector_->setObjectName(QStringLiteral("syncAccountModeSelector"));
    modeSelector_->setAccessibleName(QStringLiteral("Account mode"));
    loginSegment_->setObjectName(QStringLiteral("syncAccountModeLogin"));
    registerSegment_->setObjectName(QStringLiteral("syncAccountModeRegister"));
    // A QButtonGroup is exclusive by default, so checking one segment unchecks the other.
    auto* group = new QButtonGroup(this);
    auto* segments = new QHBoxLayout(modeSelector_);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    for (SegmentButton* segment : {loginSegment_, registerSegment_}) {
        // The two halves share the form's width.
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        segment->setMinimumHeight(36);
        segment->setFont(AppTypography::font(AppTextStyle::labelLarge, segment->font(), 700));
        group->addButton(segment);
        segments->addWidget(segment, 1);
    }
    // The click leaves mode_ alone. The form changes its fields and texts only when the host
    // answers with setMode().
    connect(loginSegment_, &QPushButton::clicked, this, [this] {
        if (callbacks_.onModeChanged) {
            callbacks_.onModeChanged(SyncAccountFormMode::login);
        }
    });
    connect(registerSegment_, &QPushButton::clicked, this, [this] {
        if (callbacks_.onModeChanged) {
            callbacks_.onModeChanged(SyncAccountFormMode::register_);
        }
    });
    selectorGap_->setFixedHeight(4);
    email_->input()->setPlaceholderText(QStringLiteral("name@example.com"));
    // One handler serves all three fields and works out both errors anew, whichever field was
    // edited.
    for (SyncAccountTextField* field : {email_, displayName_, password_}) {
        connect(field, &SyncAccountTextField::edited, this, &SyncAccountAuthForm::updateErrors);
    }
    connect(submit_, &QPushButton::clicked, this, [this] { UnhandledErrorZone::guard(submit()); });
    connect(forgot_, &QPushButton::clicked, this, [this] {
        if (callbacks_.onForgotPassword && !busy_) {
            callbacks_.onForgotPassword();
        }
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(modeSelector_);
    column->addWidget(selectorGap_);
    column->addWidget(email_);
    column->addWidget(displayName_);
    column->addWidget(password_);
    column->addWidget(submit_);
    column->addWidget(forgot_, 0, Qt::AlignLeft);
    render();
}

QPushButton* SyncAccountAuthForm::submitButton() const
{
    return submit_;
}

// showErrors_ survives the switch, so a password error already on show is judged again by the
// rules of the new mode.
void SyncAccountAuthForm::setMode(SyncAccountFormMode mode)
{
    mode_ = mode;
    render();
}

void SyncAccountAuthForm::setBusy(bool busy)
{
    busy_ = busy;
    render();
}

// The two values act separately: render() uses a label that is not blank even when refresh is
// false.
void SyncAccountAuthForm::setRefreshVariant(bool refresh, const QString& submitLabel)
{
    refresh_ = refresh;
    submitLabel_ = submitLabel;
    render();
}

// The flag goes off first, because updateErrors() clears both errors only when it finds it off.
void SyncAccountAuthForm::resetErrors()
{
    showErrors_ = false;
    updateErrors();
}

void SyncAccountAuthForm::render()
{
    const bool registering = mode_ == SyncAccountFormMode::register_;
    // The checked button of an exclusive group ignores setChecked(false), so on a switch to
    // register it is the second call that moves the check. setChecked() does not emit clicked, so
    // rendering never reports a mode change to the host.
    loginSegment_->setChecked(!registering);
    registerSegment_->setChecked(registering);
    modeSelector_->setVisible(!refresh_);
    // Hidden widgets take no room in the layout, so this gap counts only when the selector is
    // gone.
    selectorGap_->setVisible(refresh_);
    displayName_->setVisible(registering);
    // A label of spaces counts as none: the button then falls back to the text of the mode and a
    // height of 48 instead of 64.
    const QString label = submitLabel_.trimmed();
    submit_->setText(!label.isEmpty() ? label : registering ? QStringLiteral("Register") : QStringLiteral("Log in"));
    // The object name follows the mode, so a lookup by name must use the one for the current mode.
    submit_->setObjectName(registering ? QStringLiteral("syncAccountRegisterButton")
                                       : QStringLiteral("syncAccountLoginButton"));
    submit_->setMinimumHeight(label.isEmpty() ? 48 : 64);
    submit_->setEnabled(!busy_);
    submit_->setBusy(busy_);
    forgot_->setVisible(!registering && !refresh_ && callbacks_.onForgotPassword);
    forgot_->setEnabled(!busy_);
    updateErrors();
}

void SyncAccountAuthForm::updateErrors()
{
    if (!showErrors_) {
        email_->setError(std::nullopt);
        password_->setError(std::nullopt);
        return;
    }
    email_->setError(SyncAccountValidation::emailError(email_->text()));
    password_->setError(
        SyncAccountValidation::passwordError(password_->text(), mode_ == SyncAccountFormMode::register_));
}

QCoro::Task<> SyncAccountAuthForm::submit()
{
    // Enter can arrive while the button is disabled, so the busy state has to be checked here too.
    if (busy_ || running_) {
        co_return;
    }
    // Only whether an error exists matters here; updateErrors() fetches the messages again to show
    // them. The display name is optional and not checked.
    const bool invalid =
        SyncAccountValidation::emailError(email_->text()) ||
        SyncAccountValidation::passwordError(password_->text(), mode_ == SyncAccountFormMode::register_);
    if (invalid) {
        showErrors_ = true;
        updateErrors();
        co_return;
    }
    QCoro::Task<> running = runGuardedFormAction(this, running_, callbacks_.onSubmit);
    co_await std::move(running);
}

// Qt hands a key press that a child leaves unaccepted to its parent, which is how Enter typed in a
// child can arrive here. This class does not connect the fields' returnPressed.
void SyncAccountAuthForm::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ctrl is not in this mask, so Ctrl+Enter submits as well.
    const bool held = event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier);
    // A key held down sends repeated presses; skipping them keeps one long press from submitting
    // several times.
    if (enter && !held && !event->isAutoRepeat()) {
        event->accept();
        UnhandledErrorZone::guard(submit());
        return;
    }
    QWidget::keyPressEvent(event);
}

void SyncAccountAuthForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // After the first frame, the first field takes the keyboard.
    QTimer::singleShot(0, this, [self = QPointer<SyncAccountAuthForm>(this)] {
        // The form may have been hidden between the show event and this call, and then it must not
        // take the focus.
        if (self && self->isVisible()) {
            self->email_->input()->setFocus(Qt::OtherFocusReason);
        }
    });
}

} // namespace quillory
