/*
 * Holds all the account forms at once, stacked in one column, and shows the one that the given
 * state names. The constructor builds them hidden and hands each its share of the callbacks; after
 * that setState is the single way in. It sets the heading, swaps the visible panel and then passes
 * the state on to all the forms, hidden ones too. What the user does leaves the card through the
 * callbacks.
 */
#include "presentation/account/sync_account_primary_panel.h"

#include "presentation/account/forms/sync_account_button.h"
#include "presentation/account/sync_account_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory {
namespace {

const QString kRefreshSubmitLabel = QStringLiteral("Sign in again to refresh this device’s session.");

// The pointers refer to string literals, which last as long as the program, so the struct can be
// returned by value. The texts hold characters beyond ASCII and must be read as UTF-8.
struct PanelHeading {
    const char* title;
    const char* subtitle;
    const char* symbol;
};

// The mode and the refresh flag count only for the sign-in panel, and there refresh goes first:
// signIn with register_ and refresh set gives "Refresh this device’s session", not "Create a sync
// account".
PanelHeading headingOf(SyncAccountPanel panel, SyncAccountFormMode mode, bool refresh)
{
    using Panel = SyncAccountPanel;
    switch (panel) {
    case Panel::authUnavailable:
        return {"Sync auth unavailable",
                "Auth uses the same backend base URLs as sync. Once push or pull is configured, this form becomes "
                "active immediately.",
                "○"};
    case Panel::passwordResetRequest:
        return {"Reset your password",
                "Enter your account email. If the account can reset its password, Quillory will email a reset code.",
                "↺"};
    case Panel::passwordResetConfirm:
        return {"Choose a new password",
                "Enter the reset code from your email and choose a new password. After it succeeds, log in normally.",
                "↺"};
    case Panel::emailVerification:
        return {"Verify your email",
                "Enter the code sent to your email. After verification, log in with the same email and password.", "@"};
    case Panel::signIn:
        if (refresh) {
            return {"Refresh this device’s session",
                    "Your account is still local to this app, but the sync server needs a fresh sign-in for this "
                    "device.",
                    "↺"};
        }
        if (mode == SyncAccountFormMode::register_) {
            return {"Create a sync account",
                    "Create an account for this installation without changing the rest of your local-first "
                    "workflow.",
                    "+"};
        }
        return {"Sign in to this device",
                "Use the same account you already trust so sync can authenticate quietly in the background.", "→"};
    case Panel::sessionActions:
        return {"Session actions", "The current account is ready for authenticated push and pull on this device.", "✓"};
    }
    // Reached only with a value that is none of the enumerators.
    return {"", "", ""};
}

} // namespace

// The callbacks come by value and are moved out one group at a time, so each group may be used
// only once here. The clock and the timers go to the three forms that are given a cooldown in
// setState; the sign-in form takes neither.
SyncAccountPrimaryPanel::SyncAccountPrimaryPanel(const Clock& clock, TimerFactory& timers, Callbacks callbacks,
                                                 QWidget* parent)
    : SyncAccountInfoCard(QStringLiteral("syncAccountPrimaryCard"), false, parent)
{
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("syncAccountPrimaryPanels"));
    unavailableText_ =
        syncAccountWrappedLabel(QStringLiteral("syncAccountUnavailableText"), AppTextStyle::bodyMedium, holder);
    unavailableText_->setText(
        QStringLiteral("Configure sync push or pull URLs first. Auth uses the same backend base URLs as sync."));
    unavailableText_->setForegroundRole(QPalette::PlaceholderText);
    resetRequestForm_ = new PasswordResetRequestForm(clock, timers, std::move(callbacks.resetRequest), holder);
    resetConfirmForm_ = new PasswordResetConfirmForm(clock, timers, std::move(callbacks.resetConfirm), holder);
    verificationForm_ = new EmailVerificationForm(clock, timers, std::move(callbacks.verification), holder);
    authForm_ = new SyncAccountAuthForm(std::move(callbacks.signIn), holder);
    auto* sessionActions = new QWidget(holder);
    logoutButton_ = new SyncAccountButton(QStringLiteral("syncAccountLogoutButton"), QStringLiteral("Log out"),
                                          SyncAccountButton::Look::filled, sessionActions);
    // With the panel as the context object, the connection ends when the panel is destroyed.
    connect(logoutButton_, &QPushButton::clicked, this, std::move(callbacks.onLogout));
    auto* sessionColumn = new QVBoxLayout(sessionActions);
    sessionColumn->setContentsMargins(0, 0, 0, 0);
    sessionColumn->addWidget(logoutButton_);
    sessionColumn->addStretch(1);
    // The order must follow SyncAccountPanel, because setState uses the enumerator's number as the
    // index: authUnavailable is 0 and finds the text, signIn is 4 and finds authForm_. A new
    // enumerator needs its widget at the same position.
    panels_ = {unavailableText_, resetRequestForm_, resetConfirmForm_, verificationForm_, authForm_, sessionActions};
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    // Hidden panels take no room in the column, so the card is laid out for the visible one.
    for (QWidget* panel : panels_) {
        panel->hide();
        column->addWidget(panel);
    }
    body()->addWidget(holder);
}

void SyncAccountPrimaryPanel::setState(const State& state)
{
    const PanelHeading heading = headingOf(state.panel, state.mode, state.requiresDeviceSessionRefresh);
    setHeading(QString::fromUtf8(heading.title), QString::fromUtf8(heading.subtitle),
               QString::fromUtf8(heading.symbol));
    QWidget* shown = panels_.at(static_cast<std::size_t>(state.panel));
    // A state that names the panel already shown leaves its errors standing, so progress updates
    // do not wipe them. Going from login to register also stays on the same panel and does not
    // pass through here.
    if (shown_ != shown) {
        // A form shown anew starts without errors.
        if (shown == authForm_) {
            authForm_->resetErrors();
        } else if (shown == verificationForm_) {
            verificationForm_->resetErrors();
        } else if (shown == resetRequestForm_) {
            resetRequestForm_->resetErrors();
        } else if (shown == resetConfirmForm_) {
            resetConfirmForm_->resetErrors();
        }
        // On the first call there is no earlier panel to hide.
        if (shown_ != nullptr) {
            shown_->hide();
        }
        shown->show();
        shown_ = shown;
    }

    // All the forms are updated whichever is shown, so a panel already has its current mode,
    // address and cooldown when its turn comes.
    authForm_->setMode(state.mode);
    authForm_->setBusy(state.isSubmitting);
    authForm_->setRefreshVariant(state.requiresDeviceSessionRefresh,
                                 state.requiresDeviceSessionRefresh ? kRefreshSubmitLabel : QString());
    verificationForm_->setEmail(state.pendingVerificationEmail.trimmed());
    verificationForm_->setBusy(state.isConfirmingVerification, state.isResendingVerification);
    verificationForm_->setResendCooldownEndsAt(state.verificationResendCooldownEndsAt);
    resetRequestForm_->setBusy(state.isRequestingPasswordReset);
    resetRequestForm_->setCooldownEndsAt(state.passwordResetCooldownEndsAt);
    resetConfirmForm_->setEmail(state.pendingPasswordResetEmail.trimmed());
    // The second flag is the one that makes the request form busy, and both reset forms get the
    // same cooldown end: a code asked for in one also holds back the other.
    resetConfirmForm_->setBusy(state.isConfirmingPasswordReset, state.isRequestingPasswordReset);
    resetConfirmForm_->setCooldownEndsAt(state.passwordResetCooldownEndsAt);
    // isSubmitting is shared with the sign-in form; while it is set the button is disabled, so a
    // second click cannot call onLogout again.
    logoutButton_->setEnabled(!state.isSubmitting);
    logoutButton_->setBusy(state.isSubmitting);
}

} // namespace quillory
