#pragma once

#include "application/services/sync/sync_orchestrator_run_result.h"
#include "presentation/account/sync_account_modes.h"
#include "presentation/account/sync_account_services.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QScrollArea;

namespace quillory {

class EmailVerificationForm;
struct PasswordResetPayload;
class LocalLegalAcceptanceFlow;
class PasswordResetConfirmForm;
class PasswordResetRequestForm;
class SyncAccountAuthForm;
class SyncAccountHeroCard;
class SyncAccountLibraryBindingCard;
class SyncAccountPrimaryPanel;
class SyncAccountStatusCard;
class WidgetLegalAcceptanceScreen;

// The "Sync account" page: sign in, register, verify the e-mail address of a new account, reset a
// forgotten password, sign out, and see whether the library's binding fits the signed-in account.
// It keeps no copy of account, token or binding data: it reads them from the session and the
// binding at every change of either. Passwords live in their fields only until the request that
// uses them, and every password and code field is cleared when the page closes.
//
// A sign-in goes on with the legal acceptance the server asks for, a sync run (trigger postAuth)
// whose result goes to the sync resolution state, and a recheck of the library's access; each
// outcome is told in one toast. Every flow stops quietly when the page has gone.
//
// The page holds the state and the flows; what it shows is composed of its hero card, its primary
// panel (which hosts the forms) and the side column's status, binding and device cards.
class SyncAccountScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxContentWidth = 980;
    // The columns stand side by side from this body width on.
    static constexpr int sideBySideWidth = 920;
    static constexpr int maxColumnWidth = 560;
    static constexpr qint64 cooldownMs = 60'000;

    using Panel = SyncAccountPanel;

    SyncAccountScreen(SyncAccountServices services, SyncAccountInitialMode initialMode, QWidget* parent = nullptr);
    ~SyncAccountScreen() override;

    Panel panel() const { return panel_; }
    SyncAccountFormMode mode() const { return mode_; }
    bool requiresDeviceSessionRefresh() const { return requiresDeviceSessionRefresh_; }
    bool columnsSideBySide() const { return sideBySide_; }
    // The hero card's header icon stands beside its title from its row width on, above it below.
    int heroInnerWidth() const;
    bool heroHeaderIsRow() const;
    // The width the columns share.
    int bodyWidth() const;
    SyncAccountAuthForm& authForm() const;
    EmailVerificationForm& verificationForm() const;
    PasswordResetRequestForm& resetRequestForm() const;
    PasswordResetConfirmForm& resetConfirmForm() const;

    // The review of the library's binding; resolves when it closes.
    QCoro::Task<> openLibraryBindingResolution();

signals:
    // The user left the page; its owner closes it.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool isShown() const;
    Panel choosePanel(bool hasAccountClient, bool signedIn) const;
    void render();
    void placeColumns();
    void clearSecrets();
    void clearPasswordResetState();
    void switchMode(SyncAccountFormMode mode);
    void backToLoginFromVerification();
    void openPasswordResetRequest();
    void backToLoginFromPasswordReset();
    void showDeviceSessionRefresh();

    QCoro::Task<> submit();
    QCoro::Task<> signIn();
    QCoro::Task<> registerAccount();
    void handleSubmitFailure(const std::exception_ptr& error, SyncAccountFormMode mode);
    QCoro::Task<bool> ensureCurrentLegalAcceptance();
    QCoro::Task<bool> handlePostAuthSync();
    std::optional<QString> postAuthSyncSuccessMessage() const;
    QString errorMessage(const std::exception_ptr& error, SyncAccountFormMode mode) const;
    using Request = std::function<QCoro::Task<>()>;
    using FailureHook = std::function<void(const std::exception_ptr&)>;
    // One request of the verification and reset flows: `busy` is set while it runs; a failure
    // goes through `onFailure` and is told in an error toast. Nothing changes once the page has gone.
    QCoro::Task<> runRequest(bool SyncAccountScreen::*busy, Request request, FailureHook onFailure = {});
    qint64 passwordResetCooldownEndsAt(const PasswordResetPayload& answer) const;
    QCoro::Task<> confirmVerification();
    QCoro::Task<> resendVerification();
    QCoro::Task<> requestPasswordReset();
    QCoro::Task<> requestNewPasswordResetCode();
    QCoro::Task<> confirmPasswordReset();
    QCoro::Task<> logout();
    QCoro::Task<> openInitialLibraryBindingReviewIfNeeded();

    SyncAccountServices services_;
    SyncAccountInitialMode initialMode_;
    std::unique_ptr<WidgetLegalAcceptanceScreen> legalScreen_;
    std::unique_ptr<LocalLegalAcceptanceFlow> legalFlow_;

    QScrollArea* scroll_;
    QWidget* content_;
    QWidget* body_;
    QBoxLayout* columns_;
    SyncAccountHeroCard* hero_;
    SyncAccountPrimaryPanel* primary_;
    QWidget* sideColumn_;
    SyncAccountStatusCard* statusCard_;
    SyncAccountLibraryBindingCard* bindingCard_;

    Panel panel_ = Panel::signIn;
    SyncAccountFormMode mode_ = SyncAccountFormMode::login;
    std::optional<QString> pendingVerificationEmail_;
    bool showPasswordResetRequest_ = false;
    std::optional<QString> pendingPasswordResetEmail_;
    std::optional<qint64> verificationResendCooldownEndsAt_;
    std::optional<qint64> passwordResetCooldownEndsAt_;
    bool isSubmitting_ = false;
    bool isConfirmingVerification_ = false;
    bool isResendingVerification_ = false;
    bool isRequestingPasswordReset_ = false;
    bool isConfirmingPasswordReset_ = false;
    bool requiresDeviceSessionRefresh_ = false;
    bool didOpenInitialLibraryBindingReview_ = false;
    std::optional<SyncOrchestratorResultDisposition> lastPostAuthSyncDisposition_;
    bool sideBySide_ = false;
    bool closing_ = false;
};

} // namespace quillory
