/*
 * Runs the sync account page: signing in, registering, verifying an e-mail, resetting a password,
 * logging out and reviewing the library's binding to an account. A flow changes the page's fields,
 * then render() combines them with the current session and binding facts, picks one panel and
 * hands the state to the cards. The flows are coroutines that can outlive the page, so they hold a
 * QPointer to it and touch its widgets after a wait only while isShown() holds. Sign-in runs in a
 * fixed order: login, legal acceptance, post-auth sync, library access recheck, success toast. The
 * verification and reset requests share runRequest(), which handles the busy flag, the error toast
 * and the final render.
 */
#include "presentation/account/sync_account_screen.h"

#include "application/services/account/auth_session_manager.h"
#include "application/services/legal/local_legal_acceptance_flow.h"
#include "application/services/library_access/library_access_source.h"
#include "application/services/library_access/library_sync_binding_controller.h"
#include "application/services/sync/sync_device_id_provider.h"
#include "application/services/sync/sync_orchestrator.h"
#include "application/services/sync/sync_resolution_state_controller.h"
#include "core/utils/app_logger.h"
#include "core/utils/clock.h"
#include "core/utils/platform_words.h"
#include "core/utils/unhandled_error_zone.h"
#include "infrastructure/network/account/auth_api_exception.h"
#include "infrastructure/network/sync/sync_auth_context_mismatch_exception.h"
#include "presentation/account/forms/email_verification_form.h"
#include "presentation/account/forms/password_reset_confirm_form.h"
#include "presentation/account/forms/password_reset_request_form.h"
#include "presentation/account/forms/sync_account_auth_form.h"
#include "presentation/account/forms/sync_account_text_field.h"
#include "presentation/account/library_binding_resolution_sheet.h"
#include "presentation/account/sync_account_device_card.h"
#include "presentation/account/sync_account_error_messages.h"
#include "presentation/account/sync_account_facts.h"
#include "presentation/account/sync_account_hero_card.h"
#include "presentation/account/sync_account_library_binding_card.h"
#include "presentation/account/sync_account_primary_panel.h"
#include "presentation/account/sync_account_status_card.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/legal/widget_legal_acceptance_screen.h"
#include "presentation/toast/show_app_toast.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTimer>

namespace quillory {
namespace {

using Disposition = SyncOrchestratorResultDisposition;

// Shared by two paths: the user refusing the terms after login, and a sync run that comes back as
// blockedLegal.
const QString kLegalRequired = QStringLiteral("Legal terms must be accepted before using sync.");
// The constructor's layout margins and the width arithmetic in placeColumns() both use this value
// and must agree, or the body would be wider or narrower than the width computed for it.
constexpr int kContentMargin = 24;

// An exception_ptr can't be inspected directly, so the error is rethrown here and caught by type.
// A null pointer or an exception of another type gives false; otherwise the answer is whatever the
// test returns.
bool isAuthError(const std::exception_ptr& error, const std::function<bool(const AuthApiException&)>& test)
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const AuthApiException& failure) {
        return test(failure);
    } catch (...) {
    }
    return false;
}

// True if the error is an AuthApiException whose code equals one of those listed. With
// {"email_not_verified", "verification_required"} either code matches, while an error of another
// type never does.
bool hasCode(const std::exception_ptr& error, std::initializer_list<const char*> codes)
{
    return isAuthError(error, [codes](const AuthApiException& failure) {
        for (const char* code : codes) {
            if (failure.code() == QLatin1String(code)) {
                return true;
            }
        }
        return false;
    });
}

// Same rethrow technique as isAuthError(), for an exception type that needs no further test. Null
// gives false.
bool isAuthContextMismatch(const std::exception_ptr& error)
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const SyncAuthContextMismatchException&) {
        return true;
    } catch (...) {
    }
    return false;
}

// Treats a missing, empty or whitespace-only text alike, as no value, and trims the rest: "  x "
// becomes "x" and "   " becomes nullopt. The panel choice and the request flows both go through
// it, so a blank pending address can neither open a panel nor be sent.
std::optional<QString> nonBlank(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return text->trimmed();
}

} // namespace

// Builds the whole widget tree once; later changes only go through render() and placeColumns().
// legalFlow_ is built from *legalScreen_, and members are initialised in the order of their
// declaration, so legalScreen_ has to be declared first.
SyncAccountScreen::SyncAccountScreen(SyncAccountServices services, SyncAccountInitialMode initialMode, QWidget* parent)
    : QWidget(parent)
    , services_(services)
    , initialMode_(initialMode)
    , legalScreen_(std::make_unique<WidgetLegalAcceptanceScreen>(this))
    , legalFlow_(std::make_unique<LocalLegalAcceptanceFlow>(services.legalAcceptance, *legalScreen_))
    , scroll_(new QScrollArea(this))
    , content_(new QWidget)
{
    setObjectName(QStringLiteral("syncAccountScreen"));
    // Tells Qt not to erase the background before painting, which obliges paintEvent() to fill the
    // whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Lets the page itself take the keyboard focus, so that keyPressEvent() can receive Escape
    // even when no field is focused.
    setFocusPolicy(Qt::StrongFocus);
    // Only the register start opens in register mode. Other starts, reviewLibraryBinding among
    // them, use login.
    mode_ =
        initialMode == SyncAccountInitialMode::register_ ? SyncAccountFormMode::register_ : SyncAccountFormMode::login;

    // The top bar.
    auto* back = new QPushButton(QStringLiteral("←"), this);
    back->setObjectName(QStringLiteral("syncAccountBackButton"));
    back->setAccessibleName(QStringLiteral("Back"));
    back->setToolTip(QStringLiteral("Back"));
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QPushButton::clicked, this, &SyncAccountScreen::closeRequested);
    auto* title = new QLabel(QStringLiteral("Sync account"), this);
    title->setObjectName(QStringLiteral("syncAccountTitle"));
    title->setFont(AppTypography::font(AppTextStyle::titleLarge, font(), 700));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 10, 16, 0);
    bar->setSpacing(8);
    bar->addWidget(back);
    bar->addWidget(title, 1);

    hero_ = new SyncAccountHeroCard(content_);
    // Wraps a member coroutine as a callback that returns its task to the form. Nothing starts
    // until the form calls it, and the member pointer is copied into the inner lambda because the
    // local wrapper ends with the constructor.
    const auto guarded = [this](QCoro::Task<> (SyncAccountScreen::*flow)()) {
        return [this, flow]() -> QCoro::Task<> { return (this->*flow)(); };
    };
    primary_ = new SyncAccountPrimaryPanel(
        services_.clock, services_.timers,
        {.signIn = {.onModeChanged = [this](SyncAccountFormMode chosen) { switchMode(chosen); },
                    .onSubmit = guarded(&SyncAccountScreen::submit),
                    .onForgotPassword = [this] { openPasswordResetRequest(); }},
         .verification = {.onVerify = guarded(&SyncAccountScreen::confirmVerification),
                          .onResend = guarded(&SyncAccountScreen::resendVerification),
                          .onBackToLogin = [this] { backToLoginFromVerification(); }},
         .resetRequest = {.onSubmit = guarded(&SyncAccountScreen::requestPasswordReset),
                          .onBackToLogin = [this] { backToLoginFromPasswordReset(); }},
         .resetConfirm = {.onConfirm = guarded(&SyncAccountScreen::confirmPasswordReset),
                          .onRequestNewCode = guarded(&SyncAccountScreen::requestNewPasswordResetCode),
                          .onBackToLogin = [this] { backToLoginFromPasswordReset(); }},
         .onLogout =
             [this] {
                 // Sign-in, registration and log-out share this busy flag, so a click while one of
                 // them holds it starts no second log-out.
                 if (!isSubmitting_) {
                     // The callback returns void, so no caller can await the task; guard() takes
                     // it instead.
                     UnhandledErrorZone::guard(logout());
                 }
             }},
        content_);

    // The side column.
    sideColumn_ = new QWidget(content_);
    sideColumn_->setObjectName(QStringLiteral("syncAccountSideColumn"));
    statusCard_ = new SyncAccountStatusCard(sideColumn_);
    bindingCard_ = new SyncAccountLibraryBindingCard(sideColumn_);
    connect(bindingCard_, &SyncAccountLibraryBindingCard::reviewRequested, this,
            [this] { UnhandledErrorZone::guard(openLibraryBindingResolution()); });
    auto* side = new QVBoxLayout(sideColumn_);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(14);
    side->addWidget(statusCard_);
    side->addWidget(bindingCard_);
    side->addWidget(new SyncAccountDeviceCard(services_.deviceIds, sideColumn_));
    side->addStretch(1);

    // The two columns under the hero, in a body at most 980 px wide, centred.
    body_ = new QWidget(content_);
    body_->setObjectName(QStringLiteral("syncAccountBody"));
    columns_ = new QBoxLayout(QBoxLayout::TopToBottom, body_);
    columns_->setContentsMargins(0, 0, 0, 0);
    columns_->setSpacing(18);
    auto* centred = new QVBoxLayout(content_);
    centred->setContentsMargins(kContentMargin, 16, kContentMargin, 24);
    centred->setSpacing(18);
    centred->addWidget(hero_);
    centred->addWidget(body_);
    centred->addStretch(1);
    content_->setObjectName(QStringLiteral("syncAccountContent"));
    // The cap includes both side margins, so the body inside can still reach maxContentWidth.
    // placeColumns() later replaces it with a fixed width that follows the viewport.
    content_->setMaximumWidth(maxContentWidth + 2 * kContentMargin);
    content_->setAutoFillBackground(false);

    // The scroll area stretches its widget to the viewport, but content_ must keep the width that
    // placeColumns() sets. The holder takes the stretching, and content_ sits centred at its top.
    auto* holder = new QWidget;
    auto* holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    holderRow->addWidget(content_, 0, Qt::AlignTop | Qt::AlignHCenter);
    holder->setAutoFillBackground(false);
    scroll_->setObjectName(QStringLiteral("syncAccountScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hands the holder, and with it content_, to the scroll area, which owns them from here on;
    // both were created without a parent.
    scroll_->setWidget(holder);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    // Start: the e-mail and display name of the session held now.
    authForm().emailField()->setText(services_.sessions.userEmail().value_or(QString()));
    authForm().displayNameField()->setText(services_.sessions.displayName().value_or(QString()));
    // Session and binding changes made elsewhere redraw the page too, so what it shows does not
    // depend on a flow of its own having run.
    connect(&services_.sessions, &AuthSessionManager::changed, this, &SyncAccountScreen::render);
    connect(&services_.binding, &LibrarySyncBindingController::changed, this, &SyncAccountScreen::render);
    // Puts the two columns into their layout for the first time; until this call they are children
    // of content_ but not laid out in the body.
    placeColumns();
    render();
}

// Covers a page deleted without a close event. The fields still exist here, since QWidget deletes
// its children only after this body has run.
SyncAccountScreen::~SyncAccountScreen()
{
    clearSecrets();
}

// The test a flow makes after a wait before it touches the page. closing_ is needed beside
// isVisible() because the widget is still visible while its close event is being handled.
bool SyncAccountScreen::isShown() const
{
    return isVisible() && !closing_;
}

int SyncAccountScreen::bodyWidth() const
{
    return body_->width();
}

SyncAccountAuthForm& SyncAccountScreen::authForm() const
{
    return primary_->authForm();
}

EmailVerificationForm& SyncAccountScreen::verificationForm() const
{
    return primary_->verificationForm();
}

PasswordResetRequestForm& SyncAccountScreen::resetRequestForm() const
{
    return primary_->resetRequestForm();
}

PasswordResetConfirmForm& SyncAccountScreen::resetConfirmForm() const
{
    return primary_->resetConfirmForm();
}

// Picks the panel from the page's fields and the two session facts without changing anything. With
// a pending verification address and showPasswordResetRequest_ set, for example, the reset request
// wins because it is tested earlier.
SyncAccountScreen::Panel SyncAccountScreen::choosePanel(bool hasAccountClient, bool signedIn) const
{
    // First match wins.
    if (!hasAccountClient) {
        return Panel::authUnavailable;
    }
    // A session that needs a refresh does not count as signed in here, so the choice falls through
    // to the forms instead of offering only "Log out".
    if (signedIn && !requiresDeviceSessionRefresh_) {
        return Panel::sessionActions;
    }
    // Tested before the pending address: requestPasswordReset() therefore has to clear this flag
    // as well as store the address to reach the confirm panel.
    if (showPasswordResetRequest_) {
        return Panel::passwordResetRequest;
    }
    if (nonBlank(pendingPasswordResetEmail_)) {
        return Panel::passwordResetConfirm;
    }
    if (nonBlank(pendingVerificationEmail_)) {
        return Panel::emailVerification;
    }
    return Panel::signIn;
}

// The one path from the page's state to its cards. It reads the facts anew at every call and works
// out nothing incrementally, so a method that changes a field must finish its changes first and
// then call this; a field set afterwards stays invisible until the next render.
void SyncAccountScreen::render()
{
    const SyncAccountFacts facts = SyncAccountFacts::read(services_.sessions, services_.binding);
    hero_->setFacts(facts, mode_, requiresDeviceSessionRefresh_);
    panel_ = choosePanel(facts.hasAccountClient, facts.signedIn);
    primary_->setState({
        .panel = panel_,
        .mode = mode_,
        .requiresDeviceSessionRefresh = requiresDeviceSessionRefresh_,
        .isSubmitting = isSubmitting_,
        .isConfirmingVerification = isConfirmingVerification_,
        .isResendingVerification = isResendingVerification_,
        .isRequestingPasswordReset = isRequestingPasswordReset_,
        .isConfirmingPasswordReset = isConfirmingPasswordReset_,
        .pendingVerificationEmail = pendingVerificationEmail_.value_or(QString()),
        .verificationResendCooldownEndsAt = verificationResendCooldownEndsAt_,
        .pendingPasswordResetEmail = pendingPasswordResetEmail_.value_or(QString()),
        .passwordResetCooldownEndsAt = passwordResetCooldownEndsAt_,
    });
    statusCard_->setFacts(facts);
    bindingCard_->setFacts(facts);
}

// Fits the content to the viewport and places the two columns side by side or stacked. It is cheap
// to repeat: the layout is rebuilt only when the arrangement changes.
void SyncAccountScreen::placeColumns()
{
    // The room for the body: the viewport less both margins, capped at maxContentWidth and never
    // negative. A viewport of 500 gives 500 - 48 = 452; one of 30 would give -18 and is raised to
    // 0.
    const int available = std::max(0, std::min(maxContentWidth, scroll_->viewport()->width() - 2 * kContentMargin));
    // Adds the margins back, because the layout inside content_ takes them off again: 452 becomes
    // 500.
    content_->setFixedWidth(available + 2 * kContentMargin);
    const bool sideBySide = available >= sideBySideWidth;
    // Stacked, both columns take the same width, at most 560 px, centred by the margins beside
    // them: a centring alignment would give each its preferred width and its height for another.
    const int stackedGap = sideBySide ? 0 : std::max(0, available - maxColumnWidth);
    // Splits the gap without losing a pixel when it is odd: 141 gives 70 on the left and 141 - 70
    // = 71 on the right. This comes before the early return because the gap changes with the width
    // even when the arrangement stays.
    columns_->setContentsMargins(stackedGap / 2, 0, stackedGap - stackedGap / 2, 0);
    // On the first call the layout is still empty, and the count lets that call through even if
    // sideBySide_ already holds the right value.
    if (sideBySide == sideBySide_ && columns_->count() > 0) {
        return;
    }
    sideBySide_ = sideBySide;
    // removeWidget() only takes a widget out of the layout; it stays a child and keeps its state,
    // so typed text survives the move. Both are added again below to get the stretch and alignment
    // of the new arrangement.
    columns_->removeWidget(primary_);
    columns_->removeWidget(sideColumn_);
    primary_->setMaximumWidth(maxColumnWidth);
    if (sideBySide) {
        columns_->setDirection(QBoxLayout::LeftToRight);
        // Lifts the cap that the stacked arrangement puts on this column; otherwise it would
        // persist after a switch. The primary card keeps its cap in both arrangements.
        sideColumn_->setMaximumWidth(QWIDGETSIZE_MAX);
        // The columns share the width 11 to 9. With 980 available and 18 of spacing, 962 remain:
        // about 529 for the primary card and 433 for the side column.
        columns_->addWidget(primary_, 11, Qt::AlignTop);
        columns_->addWidget(sideColumn_, 9, Qt::AlignTop);
    } else {
        columns_->setDirection(QBoxLayout::TopToBottom);
        sideColumn_->setMaximumWidth(maxColumnWidth);
        columns_->addWidget(primary_);
        columns_->addWidget(sideColumn_);
    }
}

int SyncAccountScreen::heroInnerWidth() const
{
    return hero_->innerWidth();
}

bool SyncAccountScreen::heroHeaderIsRow() const
{
    return hero_->headerIsRow();
}

void SyncAccountScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeColumns();
}

// Lays the columns out again once the page is shown and, for the binding review start, queues the
// review. The flag is only read here; the queued method sets it, so two shows before the timer
// fires still lead to one review.
void SyncAccountScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeColumns();
    if (initialMode_ == SyncAccountInitialMode::reviewLibraryBinding && !didOpenInitialLibraryBindingReview_) {
        // After the first frame.
        QTimer::singleShot(0, this, [this] { UnhandledErrorZone::guard(openInitialLibraryBindingReviewIfNeeded()); });
    }
}

// closing_ is set first, so isShown() is false from here on and a flow still waiting drops its
// result instead of filling fields or showing toasts. A later show does not set it back.
void SyncAccountScreen::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    clearSecrets();
    QWidget::closeEvent(event);
}

// Escape asks to be closed through the same signal as the back button; the page does not close
// itself. Other keys go on to the base class.
void SyncAccountScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SyncAccountScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppAppearance::themeOf(this).scheme.background);
}

// Empties the passwords and the codes. The e-mail address, display name and cooldowns stay, as
// they are not secrets.
void SyncAccountScreen::clearSecrets()
{
    authForm().passwordField()->clear();
    verificationForm().codeField()->clear();
    resetConfirmForm().codeField()->clear();
    resetConfirmForm().newPasswordField()->clear();
    resetConfirmForm().confirmPasswordField()->clear();
}

// Leaves the reset flow without rendering, which is the caller's part. The cooldown is
// deliberately outside it: going back to login does not shorten the wait, and
// confirmPasswordReset() resets it separately.
void SyncAccountScreen::clearPasswordResetState()
{
    showPasswordResetRequest_ = false;
    pendingPasswordResetEmail_.reset();
    resetConfirmForm().codeField()->clear();
    resetConfirmForm().newPasswordField()->clear();
    resetConfirmForm().confirmPasswordField()->clear();
}

// Drops a pending verification, a pending reset and the refresh demand, since each would otherwise
// outrank or change the sign-in panel that the new mode belongs to. Address and password are left
// as typed.
void SyncAccountScreen::switchMode(SyncAccountFormMode mode)
{
    mode_ = mode;
    pendingVerificationEmail_.reset();
    verificationResendCooldownEndsAt_.reset();
    verificationForm().codeField()->clear();
    requiresDeviceSessionRefresh_ = false;
    clearPasswordResetState();
    render();
}

// Clearing the pending address is what leaves the verification panel, because choosePanel() goes
// by it and not by mode_.
void SyncAccountScreen::backToLoginFromVerification()
{
    authForm().passwordField()->clear();
    verificationForm().codeField()->clear();
    mode_ = SyncAccountFormMode::login;
    pendingVerificationEmail_.reset();
    verificationResendCooldownEndsAt_.reset();
    render();
}

void SyncAccountScreen::openPasswordResetRequest()
{
    authForm().passwordField()->clear();
    verificationForm().codeField()->clear();
    mode_ = SyncAccountFormMode::login;
    pendingVerificationEmail_.reset();
    verificationResendCooldownEndsAt_.reset();
    // The sign-in form and the reset request share one address.
    resetRequestForm().emailField()->setText(authForm().emailField()->text());
    // Has to come before the next line: it sets the flag to false itself, so in the opposite order
    // the request panel would not open.
    clearPasswordResetState();
    showPasswordResetRequest_ = true;
    render();
}

// Serves both reset panels, the request and the confirmation.
void SyncAccountScreen::backToLoginFromPasswordReset()
{
    // Only the request panel has an address that the user may have edited; on the confirm panel
    // the sign-in form already holds the one requestPasswordReset() put there. The flag must be
    // read before clearPasswordResetState() clears it.
    if (showPasswordResetRequest_) {
        authForm().emailField()->setText(resetRequestForm().emailField()->text());
    }
    authForm().passwordField()->clear();
    mode_ = SyncAccountFormMode::login;
    clearPasswordResetState();
    render();
}

// Brings the sign-in form back although a session is still held: the flag makes choosePanel() skip
// "Log out". handlePostAuthSync() calls it when a sync run fails on a mismatched auth context.
// Pending verification and reset are dropped for the same reason as in switchMode().
void SyncAccountScreen::showDeviceSessionRefresh()
{
    authForm().passwordField()->clear();
    mode_ = SyncAccountFormMode::login;
    requiresDeviceSessionRefresh_ = true;
    pendingVerificationEmail_.reset();
    verificationResendCooldownEndsAt_.reset();
    verificationForm().codeField()->clear();
    clearPasswordResetState();
    // Offers the address of the held session, so that the refresh starts with the same account.
    // Without one, the field keeps its text.
    if (const auto email = services_.sessions.userEmail()) {
        authForm().emailField()->setText(email->trimmed());
    }
    render();
    showAppToast(this, QStringLiteral("This device’s sync session needs to be refreshed before sync can continue."),
                 AppToastTone::error);
}

// Runs one of the two submit flows and catches what it throws, so the individual steps need no
// error handling of their own. If the page is gone by then, the failure is dropped.
QCoro::Task<> SyncAccountScreen::submit()
{
    // Copied because mode_ may change during the wait; a failure must be explained by the mode
    // that was submitted.
    const SyncAccountFormMode mode = mode_;
    QPointer<SyncAccountScreen> self(this);
    // holdWork is optional. What it returns lives in the coroutine's frame and is released when
    // the flow ends, even if the page has gone before that.
    const std::shared_ptr<void> hold = services_.holdWork ? services_.holdWork() : nullptr;
    std::exception_ptr failure;
    try {
        QCoro::Task<> flow = mode == SyncAccountFormMode::login ? signIn() : registerAccount();
        co_await std::move(flow);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self && self->isShown()) {
        self->handleSubmitFailure(failure, mode);
    }
}

// Logs in, then has the terms accepted, runs the sync and rechecks library access. An exception
// from any step goes up to submit(). After each wait self has to be tested, because the page
// behind "this" may be deleted.
QCoro::Task<> SyncAccountScreen::signIn()
{
    QPointer<SyncAccountScreen> self(this);
    const std::shared_ptr<void> hold = services_.holdWork ? services_.holdWork() : nullptr;
    // A copy in the frame, not the member: the library access recheck below still runs after the
    // page is gone, when services_ can no longer be read.
    const SyncAccountServices services = services_;
    isSubmitting_ = true;
    // The busy flag never outlasts the flow that set it, also when the page went meanwhile.
    auto clearBusy = qScopeGuard([self] {
        if (self) {
            self->isSubmitting_ = false;
        }
    });
    // Forgets the previous run, so that a sign-in that never reaches its sync can't announce an
    // older success.
    lastPostAuthSyncDisposition_.reset();
    render();
    QString password = authForm().passwordField()->text();
    // The password leaves the field for the request only; whatever its outcome, it is not kept.
    authForm().passwordField()->clear();
    QCoro::Task<AuthRuntimeSession> login = services.sessions.login(authForm().emailField()->text(), password);
    // Empties this frame's string before the wait, so the coroutine does not hold the password for
    // as long as the login takes.
    password.clear();
    co_await std::move(login);
    // With the page gone the flow stops after the login: no terms are asked for and no sync is
    // started from here.
    if (!self || !self->isShown()) {
        co_return;
    }
    isSubmitting_ = false;
    // The page is usable again from here, so another flow such as log-out may set the flag during
    // the waits below. Left armed, the guard would clear that flow's flag when this one ends.
    clearBusy.dismiss();
    render();

    QCoro::Task<bool> legal = ensureCurrentLegalAcceptance();
    const bool legalAccepted = co_await std::move(legal);
    // On a refusal the session is already logged out and the toast shown, so nothing is left to
    // say here.
    if (!legalAccepted || !self || !self->isShown()) {
        co_return;
    }
    if (services.sessions.persistenceStatus() == AuthSessionPersistenceStatus::temporary) {
        showAppToast(this,
                     QStringLiteral("Signed in for this session only. Until secure storage is fixed, Quillory may ask "
                                    "you to log in again next time."),
                     AppToastTone::info);
    } else {
        showAppToast(this, QStringLiteral("Logged in."), AppToastTone::success);
    }

    QCoro::Task<bool> postAuth = handlePostAuthSync();
    const bool goOn = co_await std::move(postAuth);
    // Runs whatever the sync's result, and also when the page has been closed meanwhile; that is
    // why it uses the local copy of the services and makes no isShown() test.
    if (services.libraryAccess != nullptr) {
        QCoro::Task<> recheck = services.libraryAccess->recheck();
        co_await std::move(recheck);
    }
    // goOn does not mean that the sync succeeded. A failed run gets here too, but
    // postAuthSyncSuccessMessage() has no text for it, so no success toast follows the error.
    if (goOn && self && self->isShown()) {
        if (const std::optional<QString> message = postAuthSyncSuccessMessage()) {
            showAppToast(this, *message, AppToastTone::success);
        }
    }
}

// Returns true if no acceptance is required or if it was given and sent. It returns false if the
// user refused, after logging out, or if the page went away, in which case the session is left as
// it is.
QCoro::Task<bool> SyncAccountScreen::ensureCurrentLegalAcceptance()
{
    QPointer<SyncAccountScreen> self(this);
    const std::shared_ptr<void> hold = services_.holdWork ? services_.holdWork() : nullptr;
    AuthSessionManager& sessions = services_.sessions;
    QCoro::Task<LegalDocumentStatusPayload> asking = sessions.legalStatus();
    const LegalDocumentStatusPayload status = co_await std::move(asking);
    if (!status.requiresAcceptance) {
        co_return true;
    }
    if (!self || !self->isShown()) {
        co_return false;
    }
    // Taken once before the question, so that the terms put to the user are the same ones marked
    // as sent afterwards.
    const LegalAcceptancePayload payload = sessions.currentLegalAcceptancePayload();
    // The last argument lets the legal flow ask whether the page is still there; it tests self
    // first, as the page may be deleted by then.
    QCoro::Task<bool> ensuring = legalFlow_->ensureCurrentLocalLegalAcceptance(
        payload, QStringLiteral("legalGate"), [self] { return self && self->isShown(); });
    const bool accepted = co_await std::move(ensuring);
    if (!self || !self->isShown()) {
        co_return false;
    }
    if (accepted) {
        QCoro::Task<LegalAcceptanceResponsePayload> sending = sessions.acceptCurrentLegalDocuments();
        co_await std::move(sending);
        if (!self || !self->isShown()) {
            co_return false;
        }
        // Only after the account has taken the acceptance. If sending throws, this line is skipped
        // and the local record does not claim that it was sent.
        legalFlow_->markCurrentLocalLegalAcceptanceSent(payload);
        co_return true;
    }
    // A refusal ends the session just opened, so the user isn't left signed in without having
    // accepted the terms.
    QCoro::Task<> leaving = sessions.logout();
    co_await std::move(leaving);
    if (self && self->isShown()) {
        showAppToast(this, kLegalRequired, AppToastTone::error);
    }
    co_return false;
}

// Runs one sync after login and turns its result into a toast or a panel. True lets signIn() go on
// to its success message, false ends the matter here. Of the failures only the auth context
// mismatch returns false.
QCoro::Task<bool> SyncAccountScreen::handlePostAuthSync()
{
    QPointer<SyncAccountScreen> self(this);
    const std::shared_ptr<void> hold = services_.holdWork ? services_.holdWork() : nullptr;
    const SyncAccountServices services = services_;
    const SyncOrchestratorRequest request{.trigger = SyncOrchestratorTrigger::postAuth};
    QCoro::Task<SyncOrchestratorRunResult> running = services.orchestrator.run(request);
    const SyncOrchestratorRunResult result = co_await std::move(running);
    // The decision the run may wait for outlives the page: the workspace's banner shows it.
    if (services.resolution != nullptr) {
        services.resolution->applyRunResult(request, result);
    }
    if (!self || !self->isShown()) {
        co_return false;
    }
    // Kept for postAuthSyncSuccessMessage(), which signIn() calls after the library access
    // recheck.
    lastPostAuthSyncDisposition_ = result.disposition;
    // Tested ahead of the switch, where the failed case would only show an error and return true.
    // A mismatch needs a new sign-in instead.
    if (result.disposition == Disposition::failed && isAuthContextMismatch(result.error)) {
        showDeviceSessionRefresh();
        co_return false;
    }
    switch (result.disposition) {
    case Disposition::synced:
    case Disposition::noOp:
    case Disposition::pulledCloudLibrary:
    case Disposition::promotedLocalLibrary:
    // Ends silently: it returns true like the successes above, but postAuthSyncSuccessMessage()
    // has no text for it.
    case Disposition::blockedNotConfigured:
        co_return true;
    case Disposition::needsSourceChoice:
        showAppToast(this, QStringLiteral("Sync needs your choice before cloud sync can continue."));
        co_return true;
    case Disposition::needsSyncRecovery:
        showAppToast(this, QStringLiteral("Sync needs recovery before cloud sync can continue."));
        co_return true;
    case Disposition::blockedLegal:
        showAppToast(this, kLegalRequired, AppToastTone::error);
        co_return false;
    case Disposition::blockedAccountMismatch:
        showAppToast(this, QStringLiteral("This local library belongs to another sync account."), AppToastTone::error);
        co_return false;
    case Disposition::blockedRestoreInProgress:
        showAppToast(this, QStringLiteral("A cloud restore is still in progress. Try again shortly."),
                     AppToastTone::info, 10'000);
        co_return false;
    case Disposition::failed:
        showAppToast(this, postAuthSyncErrorMessage(result.error, services.logger), AppToastTone::error);
        co_return true;
    }
    co_return true;
}

// Has a text only for results that moved or confirmed data. The other results, and a missing one,
// give nullopt, so signIn() shows no second toast after the one handlePostAuthSync() may have
// shown.
std::optional<QString> SyncAccountScreen::postAuthSyncSuccessMessage() const
{
    if (!lastPostAuthSyncDisposition_) {
        return std::nullopt;
    }
    switch (*lastPostAuthSyncDisposition_) {
    case Disposition::promotedLocalLibrary:
        return QStringLiteral("Synced your local library.");
    case Disposition::pulledCloudLibrary:
        return QStringLiteral("Pulled your cloud library.");
    case Disposition::synced:
    case Disposition::noOp:
        return QStringLiteral("Sync complete.");
    default:
        return std::nullopt;
    }
}

// Asks for the terms before anything is sent, then registers and moves to the verification panel.
// Unlike signIn() it stays busy to the end: no wait follows the point where the flag is cleared,
// so the guard is not dismissed.
QCoro::Task<> SyncAccountScreen::registerAccount()
{
    QPointer<SyncAccountScreen> self(this);
    const std::shared_ptr<void> hold = services_.holdWork ? services_.holdWork() : nullptr;
    AuthSessionManager& sessions = services_.sessions;
    isSubmitting_ = true;
    // The busy flag never outlasts the flow that set it, also when the page went meanwhile.
    const auto clearBusy = qScopeGuard([self] {
        if (self) {
            self->isSubmitting_ = false;
        }
    });
    lastPostAuthSyncDisposition_.reset();
    render();
    QCoro::Task<bool> ensuring = legalFlow_->ensureCurrentLocalLegalAcceptance(
        sessions.currentLegalAcceptancePayload(), QStringLiteral("registration"),
        [self] { return self && self->isShown(); });
    const bool accepted = co_await std::move(ensuring);
    if (!self || !self->isShown()) {
        co_return;
    }
    // Nothing has been sent yet and the fields are untouched, so the user can submit again without
    // retyping the password.
    if (!accepted) {
        isSubmitting_ = false;
        render();
        co_return;
    }
    const LegalAcceptancePayload payload = sessions.currentLegalAcceptancePayload();
    const QString displayName = authForm().displayNameField()->text().trimmed();
    QString password = authForm().passwordField()->text();
    authForm().passwordField()->clear();
    // A display name that is blank after trimming is passed as nullopt and not as an empty string.
    QCoro::Task<AuthRegistrationPayload> registering =
        sessions.registerAccount(authForm().emailField()->text(), password,
                                 displayName.isEmpty() ? std::nullopt : std::optional<QString>(displayName), payload);
    password.clear();
    const AuthRegistrationPayload registered = co_await std::move(registering);
    if (!self || !self->isShown()) {
        co_return;
    }
    // Reached only when the registration went through, as an exception leaves the flow above. The
    // same payload that went with the request is marked.
    legalFlow_->markCurrentLocalLegalAcceptanceSent(payload);
    verificationForm().codeField()->clear();
    // This field is what makes the next render() choose the verification panel. It takes the
    // address from the answer, which may differ from the typed text.
    pendingVerificationEmail_ = registered.email;
    // The cooldown is kept as an end time in milliseconds and not as a remaining span, so it stays
    // right however often or late the page renders.
    verificationResendCooldownEndsAt_ = services_.clock.nowMs() + cooldownMs;
    authForm().emailField()->setText(registered.email);
    isSubmitting_ = false;
    render();
    showAppToast(this, QStringLiteral("Verification code sent."), AppToastTone::success);
}

// Turns a failed submit into the state the user can go on from, then explains it. The pending
// fields decide the next panel, so they are set before render(); the toast comes last.
void SyncAccountScreen::handleSubmitFailure(const std::exception_ptr& error, SyncAccountFormMode mode)
{
    authForm().passwordField()->clear();
    // Only the mail failed, so the page goes on to the verification panel, from where the code can
    // be sent again, and the method ends before the general error text.
    if (mode == SyncAccountFormMode::register_ && hasCode(error, {"verification_email_delivery_failed"})) {
        verificationForm().codeField()->clear();
        pendingVerificationEmail_ = authForm().emailField()->text().trimmed();
        verificationResendCooldownEndsAt_ = services_.clock.nowMs() + cooldownMs;
        isSubmitting_ = false;
        render();
        showAppToast(this, QStringLiteral("We could not send the first verification email. Try resending the code."),
                     AppToastTone::error);
        return;
    }
    // For both errors the next step is to log in, so the form switches. The parameter mode keeps
    // its old value, and the message below is still the one for a registration.
    if (mode == SyncAccountFormMode::register_ &&
        (hasCode(error, {"email_already_registered"}) ||
         isAuthError(error, [](const AuthApiException& failure) { return failure.isSessionPersistenceFailure(); }))) {
        mode_ = SyncAccountFormMode::login;
        pendingVerificationEmail_.reset();
        verificationResendCooldownEndsAt_.reset();
        verificationForm().codeField()->clear();
    }
    // The login was refused for want of verification, so the verification panel opens. No code has
    // just been sent from here, so unlike after a registration there is no cooldown to start.
    if (mode == SyncAccountFormMode::login && hasCode(error, {"email_not_verified", "verification_required"})) {
        pendingVerificationEmail_ = authForm().emailField()->text().trimmed();
        verificationResendCooldownEndsAt_.reset();
        verificationForm().codeField()->clear();
    }
    const bool authError = isAuthError(error, [](const AuthApiException&) { return true; });
    // While a session is held, an error that is not an AuthApiException came from a step after the
    // login and gets the sync wording. Without a session, or for an account error, the sign-in or
    // registration wording applies.
    const QString message = !services_.sessions.session() || authError
                                ? errorMessage(error, mode)
                                : postAuthSyncErrorMessage(error, services_.logger);
    isSubmitting_ = false;
    render();
    services_.logger.warning(mode == SyncAccountFormMode::login ? QStringLiteral("sign-in failed")
                                                                : QStringLiteral("registration failed"),
                             QStringLiteral("sync"), LogDetails::object(), message);
    showAppToast(this, message, AppToastTone::error);
}

// Adds the texts that only make sense for a registration and leaves the rest to the general ones.
// log-out passes login as the mode and therefore gets the general text.
QString SyncAccountScreen::errorMessage(const std::exception_ptr& error, SyncAccountFormMode mode) const
{
    if (!isAuthError(error, [](const AuthApiException&) { return true; })) {
        return syncAccountActionErrorMessage(error, services_.logger);
    }
    if (mode == SyncAccountFormMode::register_) {
        if (hasCode(error, {"verification_email_delivery_failed"})) {
            return QStringLiteral("We could not send the first verification email. Try resending the code.");
        }
        // Says that the form was switched, which holds because handleSubmitFailure() changes mode_
        // for this same error before it asks for the text.
        if (isAuthError(error, [](const AuthApiException& failure) { return failure.isSessionPersistenceFailure(); })) {
            return QStringLiteral("This ") + PlatformWords::computer() +
                   QStringLiteral(" could not finish signing you in. We switched you to Log in so you can try again.");
        }
    }
    return syncAccountActionErrorMessage(error, services_.logger);
}

// Common frame of the four verification and reset requests: sets the given busy flag, renders,
// awaits the request, then reports a failure and renders again. The request is a lambda coroutine
// whose captures live in the closure, not in its own frame; taking it by value keeps that closure
// alive until the wait is over.
QCoro::Task<> SyncAccountScreen::runRequest(bool SyncAccountScreen::*busy, Request request, FailureHook onFailure)
{
    QPointer<SyncAccountScreen> self(this);
    const std::shared_ptr<void> hold = services_.holdWork ? services_.holdWork() : nullptr;
    AppLogger& logger = services_.logger;
    this->*busy = true;
    const auto clearBusy = qScopeGuard([self, busy] {
        if (self) {
            // data() is needed because QPointer has no ->* operator for a pointer to member.
            self.data()->*busy = false;
        }
    });
    render();
    std::exception_ptr failure;
    try {
        QCoro::Task<> asking = request();
        co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    // With the page gone, the failure and the hook are both skipped, so a hook may use the page
    // without testing for it.
    if (!self || !self->isShown()) {
        co_return;
    }
    if (failure) {
        // The hook runs before the render below, so a cooldown it moves is shown at once.
        if (onFailure) {
            onFailure(failure);
        }
        showAppToast(this, syncAccountActionErrorMessage(failure, logger), AppToastTone::error);
    }
    // Cleared by hand although the guard does it too: the guard runs only when the coroutine ends,
    // after the render, and the page would be left looking busy. This render also shows what a
    // successful request changed, so the requests don't render themselves.
    this->*busy = false;
    render();
}

// Sends the code for the pending address. On success the page returns to login with the confirmed
// address filled in; on an exception the lines after the wait are skipped, so code and panel stay
// for another try.
QCoro::Task<> SyncAccountScreen::confirmVerification()
{
    const std::optional<QString> pending = nonBlank(pendingVerificationEmail_);
    if (!pending) {
        // This function is not a coroutine itself, so it can't co_return; the small lambda
        // supplies a task that is already finished. It captures nothing and so doesn't depend on
        // its temporary closure.
        return []() -> QCoro::Task<> { co_return; }();
    }
    return runRequest(&SyncAccountScreen::isConfirmingVerification_, [this, email = *pending]() -> QCoro::Task<> {
        QPointer<SyncAccountScreen> self(this);
        QCoro::Task<EmailVerificationPayload> confirming =
            services_.sessions.confirmEmailVerification(verificationForm().codeField()->text(), email);
        const EmailVerificationPayload verified = co_await std::move(confirming);
        if (!self || !self->isShown()) {
            co_return;
        }
        authForm().passwordField()->clear();
        verificationForm().codeField()->clear();
        authForm().emailField()->setText(verified.email);
        pendingVerificationEmail_.reset();
        verificationResendCooldownEndsAt_.reset();
        mode_ = SyncAccountFormMode::login;
        showAppToast(this, QStringLiteral("Email verified. Log in to continue."), AppToastTone::success);
    });
}

// Asks for another code and restarts the cooldown. The address from the answer replaces the
// pending one.
QCoro::Task<> SyncAccountScreen::resendVerification()
{
    const std::optional<QString> pending = nonBlank(pendingVerificationEmail_);
    if (!pending) {
        return []() -> QCoro::Task<> { co_return; }();
    }
    return runRequest(
        &SyncAccountScreen::isResendingVerification_,
        [this, email = *pending]() -> QCoro::Task<> {
            QPointer<SyncAccountScreen> self(this);
            QCoro::Task<EmailVerificationPayload> resending = services_.sessions.resendEmailVerification(email);
            const EmailVerificationPayload sent = co_await std::move(resending);
            if (!self || !self->isShown()) {
                co_return;
            }
            pendingVerificationEmail_ = sent.email;
            verificationResendCooldownEndsAt_ = services_.clock.nowMs() + cooldownMs;
            authForm().emailField()->setText(sent.email);
            showAppToast(this, QStringLiteral("Verification code sent."), AppToastTone::success);
        },
        [this](const std::exception_ptr& failure) {
            // A refusal that names when to try again moves the cooldown; others leave it.
            isAuthError(failure, [&](const AuthApiException& error) {
                const qint64 now = services_.clock.nowMs();
                if (error.code() == QLatin1String("verification_resend_too_soon")) {
                    // If the refusal names no time, 60 seconds are taken. A wait of 45 sets the
                    // end to now + 45000; the widening comes before the multiplication so that a
                    // long wait does not overflow a narrower type.
                    verificationResendCooldownEndsAt_ = now + qint64(error.retryAfterSeconds().value_or(60)) * 1000;
                } else if (error.code() == QLatin1String("verification_resend_limit_exceeded") &&
                           error.retryAfterSeconds()) {
                    // Here a missing time has no default: the cooldown then stays as it was.
                    verificationResendCooldownEndsAt_ = now + qint64(*error.retryAfterSeconds()) * 1000;
                }
                // isAuthError() serves only to reach the typed exception here; its result is not
                // used.
                return true;
            });
        });
}

// A missing, zero or negative wait counts as 60 seconds: 30 gives now + 30000, 0 gives now +
// 60000.
qint64 SyncAccountScreen::passwordResetCooldownEndsAt(const PasswordResetPayload& answer) const
{
    const qint64 retry = answer.retryAfterSeconds && *answer.retryAfterSeconds > 0 ? *answer.retryAfterSeconds : 60;
    return services_.clock.nowMs() + retry * 1000;
}

// Sends the reset request for the address typed in its form. A blank address sends nothing and
// shows nothing.
QCoro::Task<> SyncAccountScreen::requestPasswordReset()
{
    const QString address = resetRequestForm().emailField()->text().trimmed();
    if (address.isEmpty()) {
        return []() -> QCoro::Task<> { co_return; }();
    }
    // The address is captured by value, so editing the field during the wait can't make the stored
    // address differ from the one sent.
    return runRequest(&SyncAccountScreen::isRequestingPasswordReset_, [this, address]() -> QCoro::Task<> {
        QPointer<SyncAccountScreen> self(this);
        QCoro::Task<PasswordResetPayload> requesting = services_.sessions.requestPasswordReset(address);
        const PasswordResetPayload answer = co_await std::move(requesting);
        if (!self || !self->isShown()) {
            co_return;
        }
        // What an earlier attempt left in the confirm form goes before that panel opens.
        resetConfirmForm().codeField()->clear();
        resetConfirmForm().newPasswordField()->clear();
        resetConfirmForm().confirmPasswordField()->clear();
        authForm().emailField()->setText(address);
        pendingPasswordResetEmail_ = address;
        passwordResetCooldownEndsAt_ = passwordResetCooldownEndsAt(answer);
        // Needed together with the pending address above: choosePanel() tests this flag first and
        // would stay on the request panel.
        showPasswordResetRequest_ = false;
        showAppToast(this, QStringLiteral("If that email can reset a password, a code has been sent."),
                     AppToastTone::success);
    });
}

// Repeats the request for the pending address while the confirm panel stays open. Only the code is
// emptied; a new password already typed is kept. It uses the same busy flag as the first request.
QCoro::Task<> SyncAccountScreen::requestNewPasswordResetCode()
{
    const std::optional<QString> pending = nonBlank(pendingPasswordResetEmail_);
    if (!pending) {
        return []() -> QCoro::Task<> { co_return; }();
    }
    return runRequest(&SyncAccountScreen::isRequestingPasswordReset_, [this, email = *pending]() -> QCoro::Task<> {
        QPointer<SyncAccountScreen> self(this);
        QCoro::Task<PasswordResetPayload> requesting = services_.sessions.requestPasswordReset(email);
        const PasswordResetPayload answer = co_await std::move(requesting);
        if (!self || !self->isShown()) {
            co_return;
        }
        resetConfirmForm().codeField()->clear();
        passwordResetCooldownEndsAt_ = passwordResetCooldownEndsAt(answer);
        showAppToast(this, QStringLiteral("If that email can reset a password, a new code has been sent."),
                     AppToastTone::success);
    });
}

// Sends code, address and new password together. Success ends in login mode with the address
// filled in, but does not sign the user in.
QCoro::Task<> SyncAccountScreen::confirmPasswordReset()
{
    const std::optional<QString> pending = nonBlank(pendingPasswordResetEmail_);
    if (!pending) {
        return []() -> QCoro::Task<> { co_return; }();
    }
    return runRequest(&SyncAccountScreen::isConfirmingPasswordReset_, [this, email = *pending]() -> QCoro::Task<> {
        QPointer<SyncAccountScreen> self(this);
        // The new password leaves its field for the request only.
        QString newPassword = resetConfirmForm().newPasswordField()->text();
        QCoro::Task<PasswordResetPayload> confirming =
            services_.sessions.confirmPasswordReset(resetConfirmForm().codeField()->text(), email, newPassword);
        newPassword.clear();
        // An exception leaves here, before any field is emptied, so the confirm panel keeps its
        // input for another try.
        co_await std::move(confirming);
        if (!self || !self->isShown()) {
            co_return;
        }
        authForm().passwordField()->clear();
        authForm().emailField()->setText(email);
        mode_ = SyncAccountFormMode::login;
        // Reset separately, because clearPasswordResetState() does not touch the cooldown.
        passwordResetCooldownEndsAt_.reset();
        clearPasswordResetState();
        showAppToast(this, QStringLiteral("Password reset. Log in to continue."), AppToastTone::success);
    });
}

// Ends the session and reports the outcome. It shares isSubmitting_ with sign-in and registration,
// so the page shows as busy and the log-out callback ignores further clicks meanwhile.
QCoro::Task<> SyncAccountScreen::logout()
{
    QPointer<SyncAccountScreen> self(this);
    const std::shared_ptr<void> hold = services_.holdWork ? services_.holdWork() : nullptr;
    const SyncAccountServices services = services_;
    isSubmitting_ = true;
    const auto clearBusy = qScopeGuard([self] {
        if (self) {
            self->isSubmitting_ = false;
        }
    });
    render();
    std::exception_ptr failure;
    try {
        QCoro::Task<> leaving = services.sessions.logout();
        co_await std::move(leaving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->isShown()) {
        co_return;
    }
    // Cleared before the render, as in runRequest(); the guard alone would do it too late for this
    // render and otherwise only covers the early return.
    isSubmitting_ = false;
    render();
    if (failure) {
        showAppToast(this, errorMessage(failure, SyncAccountFormMode::login), AppToastTone::error);
    } else {
        showAppToast(this, QStringLiteral("Logged out."), AppToastTone::success);
    }
}

// Opens the review that the page was started for, once and only if there is a conflict to settle.
QCoro::Task<> SyncAccountScreen::openInitialLibraryBindingReviewIfNeeded()
{
    if (!isShown() || didOpenInitialLibraryBindingReview_) {
        co_return;
    }
    // Set before the first wait, so a second queued call that runs during it returns at once. A
    // page closed before the timer fired returns above and leaves the flag unset.
    didOpenInitialLibraryBindingReview_ = true;
    QPointer<SyncAccountScreen> self(this);
    const std::shared_ptr<void> hold = services_.holdWork ? services_.holdWork() : nullptr;
    const SyncAccountServices services = services_;
    // Session and binding are both restored before they are compared; the compatibility below
    // depends on the two, and read earlier it could reflect neither.
    QCoro::Task<> restoring = services.sessions.restore();
    co_await std::move(restoring);
    QCoro::Task<> reading = services.binding.restore();
    co_await std::move(reading);
    if (!self || !self->isShown()) {
        co_return;
    }
    const LibrarySyncCompatibility compatibility = services.binding.compatibilityForCurrentSession();
    // Only these two results need a decision from the user. For the others the page simply stays
    // open.
    if (compatibility == LibrarySyncCompatibility::mismatch ||
        compatibility == LibrarySyncCompatibility::legacyConflict) {
        QCoro::Task<> reviewing = openLibraryBindingResolution();
        co_await std::move(reviewing);
    }
}

// Serves both the binding card's review button and the initial review. Nothing of the page is used
// after the wait, so no self test is needed. The sheet has the page as its parent.
QCoro::Task<> SyncAccountScreen::openLibraryBindingResolution()
{
    auto* sheet = new LibraryBindingResolutionSheet(services_.sessions, services_.binding, services_.logger, this);
    QCoro::Task<> shown = sheet->showAndWait();
    co_await std::move(shown);
}

} // namespace quillory
