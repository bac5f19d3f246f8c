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
#include "core/utils/unhandled_error_zone.h"
#include "infrastructure/network/account/auth_api_exception.h"
#include "infrastructure/network/sync/sync_auth_context_mismatch_exception.h"
#include "presentation/account/forms/email_verification_form.h"
#include "presentation/account/forms/password_reset_confirm_form.h"
#include "presentation/account/forms/password_reset_request_form.h"
#include "presentation/account/forms/sync_account_auth_form.h"
#include "presentation/account/forms/sync_account_button.h"
#include "presentation/account/forms/sync_account_text_field.h"
#include "presentation/account/library_binding_resolution_sheet.h"
#include "presentation/account/sync_account_error_messages.h"
#include "presentation/account/sync_account_fact_lines.h"
#include "presentation/account/sync_account_info_card.h"
#include "presentation/account/sync_account_texts.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/legal/widget_legal_acceptance_screen.h"
#include "presentation/shared/quillory_header_icon.h"
#include "presentation/toast/show_app_toast.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

namespace quillory {
namespace {

using Disposition = SyncOrchestratorResultDisposition;

const QString kLegalRequired = QStringLiteral("Legal terms must be accepted before using sync.");
const QString kRefreshSubmitLabel = QStringLiteral("Sign in again to refresh this device’s session.");
constexpr int kContentMargin = 24;

struct PanelText {
    const char* title;
    const char* subtitle;
    const char* symbol;
};

PanelText panelText(SyncAccountScreen::Panel panel, SyncAccountFormMode mode, bool refresh)
{
    using Panel = SyncAccountScreen::Panel;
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
    return {"", "", ""};
}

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

std::optional<QString> nonBlank(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return text->trimmed();
}

QLabel* wrappedLabel(const QString& key, AppTextStyle style, QWidget* parent, std::optional<int> weight = {})
{
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(AppTypography::font(style, parent->font(), weight));
    return label;
}

} // namespace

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
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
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

    // The hero card.
    auto* hero = new SyncAccountInfoCard(QStringLiteral("syncAccountHeroCard"), false, content_);
    heroTitle_ = wrappedLabel(QStringLiteral("syncAccountHeroTitle"), AppTextStyle::titleMedium, hero, 800);
    heroDescription_ = wrappedLabel(QStringLiteral("syncAccountHeroDescription"), AppTextStyle::bodyMedium, hero);
    heroPill_ = wrappedLabel(QStringLiteral("syncAccountHeroPill"), AppTextStyle::labelMedium, hero, 600);
    auto* localPill = wrappedLabel(QStringLiteral("syncAccountHeroLocalPill"), AppTextStyle::labelMedium, hero, 600);
    localPill->setText(QStringLiteral("⚡ Local-first workspace"));
    heroEmailPill_ = wrappedLabel(QStringLiteral("syncAccountHeroEmailPill"), AppTextStyle::labelMedium, hero, 600);
    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    for (QLabel* pill : {heroPill_, localPill, heroEmailPill_}) {
        pill->setWordWrap(false);
        pill->setContentsMargins(10, 4, 10, 4);
        pills->addWidget(pill);
    }
    pills->addStretch(1);
    hero_ = hero;
    auto* heroIcon = new QuilloryHeaderIcon(48, hero);
    heroIcon->setObjectName(QStringLiteral("syncAccountHeroIcon"));
    auto* heroTexts = new QVBoxLayout;
    heroTexts->setSpacing(6);
    heroTexts->addWidget(heroTitle_);
    heroTexts->addWidget(heroDescription_);
    heroHeader_ = new QBoxLayout(QBoxLayout::LeftToRight);
    heroHeader_->setSpacing(16);
    heroHeader_->addWidget(heroIcon, 0, Qt::AlignTop | Qt::AlignLeft);
    heroHeader_->addLayout(heroTexts, 1);
    hero->body()->addLayout(heroHeader_);
    hero->body()->addLayout(pills);
    hero->installEventFilter(this);

    // The primary panel.
    auto* primary = new SyncAccountInfoCard(QStringLiteral("syncAccountPrimaryCard"), false, content_);
    primaryCard_ = primary;
    primaryTitle_ = primary->title();
    primarySubtitle_ = primary->subtitle();
    primarySymbol_ = primary->symbol();
    panels_ = new QStackedWidget(primary);
    unavailableText_ = wrappedLabel(QStringLiteral("syncAccountUnavailableText"), AppTextStyle::bodyMedium, panels_);
    unavailableText_->setText(
        QStringLiteral("Configure sync push or pull URLs first. Auth uses the same backend base URLs as sync."));
    unavailableText_->setForegroundRole(QPalette::PlaceholderText);
    const auto guarded = [this](QCoro::Task<> (SyncAccountScreen::*flow)()) {
        return [this, flow]() -> QCoro::Task<> { return (this->*flow)(); };
    };
    resetRequestForm_ = new PasswordResetRequestForm(services_.clock, services_.timers,
                                                     {.onSubmit = guarded(&SyncAccountScreen::requestPasswordReset),
                                                      .onBackToLogin = [this] { backToLoginFromPasswordReset(); }},
                                                     panels_);
    resetConfirmForm_ =
        new PasswordResetConfirmForm(services_.clock, services_.timers,
                                     {.onConfirm = guarded(&SyncAccountScreen::confirmPasswordReset),
                                      .onRequestNewCode = guarded(&SyncAccountScreen::requestNewPasswordResetCode),
                                      .onBackToLogin = [this] { backToLoginFromPasswordReset(); }},
                                     panels_);
    verificationForm_ = new EmailVerificationForm(services_.clock, services_.timers,
                                                  {.onVerify = guarded(&SyncAccountScreen::confirmVerification),
                                                   .onResend = guarded(&SyncAccountScreen::resendVerification),
                                                   .onBackToLogin = [this] { backToLoginFromVerification(); }},
                                                  panels_);
    authForm_ = new SyncAccountAuthForm({.onModeChanged = [this](SyncAccountFormMode chosen) { switchMode(chosen); },
                                         .onSubmit = guarded(&SyncAccountScreen::submit),
                                         .onForgotPassword = [this] { openPasswordResetRequest(); }},
                                        panels_);
    auto* sessionActions = new QWidget(panels_);
    logoutButton_ = new SyncAccountButton(QStringLiteral("syncAccountLogoutButton"), QStringLiteral("Log out"),
                                          SyncAccountButton::Look::filled, sessionActions);
    connect(logoutButton_, &QPushButton::clicked, this, [this] {
        if (!isSubmitting_) {
            UnhandledErrorZone::guard(logout());
        }
    });
    auto* sessionColumn = new QVBoxLayout(sessionActions);
    sessionColumn->setContentsMargins(0, 0, 0, 0);
    sessionColumn->addWidget(logoutButton_);
    sessionColumn->addStretch(1);
    for (QWidget* page : std::initializer_list<QWidget*>{unavailableText_, resetRequestForm_, resetConfirmForm_,
                                                         verificationForm_, authForm_, sessionActions}) {
        panels_->addWidget(page);
    }
    primary->body()->addWidget(panels_);

    // The side column.
    sideColumn_ = new QWidget(content_);
    sideColumn_->setObjectName(QStringLiteral("syncAccountSideColumn"));
    auto* side = new QVBoxLayout(sideColumn_);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(14);
    auto* statusCard = new SyncAccountInfoCard(QStringLiteral("syncAccountStatusCard"), true, sideColumn_);
    statusCard->setHeading(QStringLiteral("Session status"), QString(), QStringLiteral("●"));
    statusLines_ = new SyncAccountFactLines(QStringLiteral("syncAccountStatusSummary"), statusCard);
    statusCard->body()->addWidget(statusLines_);
    auto* bindingCard = new SyncAccountInfoCard(QStringLiteral("syncAccountLibraryBindingCard"), true, sideColumn_);
    bindingCard->setHeading(QStringLiteral("Library binding"), QString(), QStringLiteral("⇄"));
    bindingLines_ = new SyncAccountFactLines(QStringLiteral("syncAccountLibraryBindingSummary"), bindingCard);
    bindingDetail_ =
        wrappedLabel(QStringLiteral("syncAccountLibraryBindingDetail"), AppTextStyle::bodySmall, bindingCard);
    bindingDetail_->setForegroundRole(QPalette::PlaceholderText);
    bindingHint_ = wrappedLabel(QStringLiteral("syncAccountLibraryBindingHint"), AppTextStyle::bodySmall, bindingCard);
    reviewButton_ =
        new SyncAccountButton(QStringLiteral("syncAccountLibraryResolutionButton"),
                              QStringLiteral("Review safe options"), SyncAccountButton::Look::outlined, bindingCard);
    connect(reviewButton_, &QPushButton::clicked, this,
            [this] { UnhandledErrorZone::guard(openLibraryBindingResolution()); });
    bindingCard->body()->addWidget(bindingLines_);
    bindingCard->body()->addWidget(bindingDetail_);
    bindingCard->body()->addWidget(bindingHint_);
    bindingCard->body()->addWidget(reviewButton_);
    auto* deviceCard = new SyncAccountInfoCard(QStringLiteral("syncAccountDeviceCard"), true, sideColumn_);
    deviceCard->setHeading(QStringLiteral("Client device"), QString(), QStringLiteral("▭"));
    deviceId_ = wrappedLabel(QStringLiteral("syncAccountDeviceId"), AppTextStyle::bodyMedium, deviceCard, 700);
    deviceId_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QString deviceId;
    try {
        deviceId = services_.deviceIds.getDeviceId().trimmed();
    } catch (...) {
        deviceId.clear();
    }
    deviceId_->setText(deviceId.isEmpty() ? QStringLiteral("Unavailable") : deviceId);
    deviceCard->body()->addWidget(deviceId_);
    side->addWidget(statusCard);
    side->addWidget(bindingCard);
    side->addWidget(deviceCard);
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
    centred->addWidget(hero);
    centred->addWidget(body_);
    centred->addStretch(1);
    content_->setObjectName(QStringLiteral("syncAccountContent"));
    content_->setMaximumWidth(maxContentWidth + 2 * kContentMargin);
    content_->setAutoFillBackground(false);

    auto* holder = new QWidget;
    auto* holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    holderRow->addWidget(content_, 0, Qt::AlignTop | Qt::AlignHCenter);
    holder->setAutoFillBackground(false);
    scroll_->setObjectName(QStringLiteral("syncAccountScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(holder);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    // Start: the e-mail and display name of the session held now.
    authForm_->emailField()->setText(services_.sessions.userEmail().value_or(QString()));
    authForm_->displayNameField()->setText(services_.sessions.displayName().value_or(QString()));
    connect(&services_.sessions, &AuthSessionManager::changed, this, &SyncAccountScreen::render);
    connect(&services_.binding, &LibrarySyncBindingController::changed, this, &SyncAccountScreen::render);
    placeColumns();
    render();
}

SyncAccountScreen::~SyncAccountScreen()
{
    clearSecrets();
}

bool SyncAccountScreen::isShown() const
{
    return isVisible() && !closing_;
}

int SyncAccountScreen::bodyWidth() const
{
    return body_->width();
}

void SyncAccountScreen::render()
{
    const SyncAccountFacts facts = SyncAccountFacts::read(services_.sessions, services_.binding);
    const SyncAccountTexts::Hero hero = SyncAccountTexts::hero(facts, mode_, requiresDeviceSessionRefresh_);
    heroTitle_->setText(hero.title);
    heroDescription_->setText(hero.description);
    heroPill_->setText(hero.pillSymbol + QStringLiteral("  ") + hero.pillLabel);
    heroEmailPill_->setText(facts.userEmail ? QStringLiteral("@  ") + *facts.userEmail : QString());
    heroEmailPill_->setVisible(facts.userEmail.has_value());

    // First match wins.
    if (!facts.hasAccountClient) {
        panel_ = Panel::authUnavailable;
    } else if (!facts.signedIn || requiresDeviceSessionRefresh_) {
        if (showPasswordResetRequest_) {
            panel_ = Panel::passwordResetRequest;
        } else if (nonBlank(pendingPasswordResetEmail_)) {
            panel_ = Panel::passwordResetConfirm;
        } else if (nonBlank(pendingVerificationEmail_)) {
            panel_ = Panel::emailVerification;
        } else {
            panel_ = Panel::signIn;
        }
    } else {
        panel_ = Panel::sessionActions;
    }
    const PanelText text = panelText(panel_, mode_, requiresDeviceSessionRefresh_);
    static_cast<SyncAccountInfoCard*>(primaryCard_)
        ->setHeading(QString::fromUtf8(text.title), QString::fromUtf8(text.subtitle), QString::fromUtf8(text.symbol));
    QWidget* shown = panels_->widget(static_cast<int>(panel_));
    if (panels_->currentWidget() != shown) {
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
        panels_->setCurrentWidget(shown);
    }

    authForm_->setMode(mode_);
    authForm_->setBusy(isSubmitting_);
    authForm_->setRefreshVariant(requiresDeviceSessionRefresh_,
                                 requiresDeviceSessionRefresh_ ? kRefreshSubmitLabel : QString());
    verificationForm_->setEmail(pendingVerificationEmail_.value_or(QString()).trimmed());
    verificationForm_->setBusy(isConfirmingVerification_, isResendingVerification_);
    verificationForm_->setResendCooldownEndsAt(verificationResendCooldownEndsAt_);
    resetRequestForm_->setBusy(isRequestingPasswordReset_);
    resetRequestForm_->setCooldownEndsAt(passwordResetCooldownEndsAt_);
    resetConfirmForm_->setEmail(pendingPasswordResetEmail_.value_or(QString()).trimmed());
    resetConfirmForm_->setBusy(isConfirmingPasswordReset_, isRequestingPasswordReset_);
    resetConfirmForm_->setCooldownEndsAt(passwordResetCooldownEndsAt_);
    logoutButton_->setEnabled(!isSubmitting_);
    logoutButton_->setBusy(isSubmitting_);

    statusLines_->setLines(SyncAccountTexts::statusLines(facts));
    bindingLines_->setLines(SyncAccountTexts::bindingFactLines(facts));
    bindingDetail_->setText(SyncAccountTexts::bindingDetailLine(facts.compatibility, facts.binding.has_value()));
    const std::optional<QString> hint = SyncAccountTexts::bindingReviewHint(facts.compatibility);
    bindingHint_->setText(hint.value_or(QString()));
    bindingHint_->setVisible(hint.has_value());
    reviewButton_->setVisible(hint.has_value());
}

void SyncAccountScreen::placeColumns()
{
    const int available = std::max(0, std::min(maxContentWidth, scroll_->viewport()->width() - 2 * kContentMargin));
    content_->setFixedWidth(available + 2 * kContentMargin);
    const bool sideBySide = available >= sideBySideWidth;
    if (sideBySide == sideBySide_ && columns_->count() > 0) {
        return;
    }
    sideBySide_ = sideBySide;
    columns_->removeWidget(primaryCard_);
    columns_->removeWidget(sideColumn_);
    if (sideBySide) {
        columns_->setDirection(QBoxLayout::LeftToRight);
        primaryCard_->setMaximumWidth(maxColumnWidth);
        sideColumn_->setMaximumWidth(QWIDGETSIZE_MAX);
        columns_->addWidget(primaryCard_, 11, Qt::AlignTop);
        columns_->addWidget(sideColumn_, 9, Qt::AlignTop);
    } else {
        columns_->setDirection(QBoxLayout::TopToBottom);
        primaryCard_->setMaximumWidth(maxColumnWidth);
        sideColumn_->setMaximumWidth(maxColumnWidth);
        columns_->addWidget(primaryCard_, 0, Qt::AlignHCenter);
        columns_->addWidget(sideColumn_, 0, Qt::AlignHCenter);
    }
}

int SyncAccountScreen::heroInnerWidth() const
{
    const QMargins margins = hero_->layout()->contentsMargins();
    return hero_->width() - margins.left() - margins.right();
}

bool SyncAccountScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == hero_ && event->type() == QEvent::Resize) {
        // Beside the texts while they keep a readable width, above them when narrower.
        heroHeader_->setDirection(heroHeaderIsRow() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
    return QWidget::eventFilter(watched, event);
}

void SyncAccountScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeColumns();
}

void SyncAccountScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeColumns();
    if (initialMode_ == SyncAccountInitialMode::reviewLibraryBinding && !didOpenInitialLibraryBindingReview_) {
        // After the first frame.
        QTimer::singleShot(0, this, [this] { UnhandledErrorZone::guard(openInitialLibraryBindingReviewIfNeeded()); });
    }
}

void SyncAccountScreen::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    clearSecrets();
    QWidget::closeEvent(event);
}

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

void SyncAccountScreen::clearSecrets()
{
    authForm_->passwordField()->clear();
    verificationForm_->codeField()->clear();
    resetConfirmForm_->codeField()->clear();
    resetConfirmForm_->newPasswordField()->clear();
    resetConfirmForm_->confirmPasswordField()->clear();
}

void SyncAccountScreen::clearPasswordResetState()
{
    showPasswordResetRequest_ = false;
    pendingPasswordResetEmail_.reset();
    resetConfirmForm_->codeField()->clear();
    resetConfirmForm_->newPasswordField()->clear();
    resetConfirmForm_->confirmPasswordField()->clear();
}

void SyncAccountScreen::switchMode(SyncAccountFormMode mode)
{
    mode_ = mode;
    pendingVerificationEmail_.reset();
    verificationResendCooldownEndsAt_.reset();
    verificationForm_->codeField()->clear();
    requiresDeviceSessionRefresh_ = false;
    clearPasswordResetState();
    render();
}

void SyncAccountScreen::backToLoginFromVerification()
{
    authForm_->passwordField()->clear();
    verificationForm_->codeField()->clear();
    mode_ = SyncAccountFormMode::login;
    pendingVerificationEmail_.reset();
    verificationResendCooldownEndsAt_.reset();
    render();
}

void SyncAccountScreen::openPasswordResetRequest()
{
    authForm_->passwordField()->clear();
    verificationForm_->codeField()->clear();
    mode_ = SyncAccountFormMode::login;
    pendingVerificationEmail_.reset();
    verificationResendCooldownEndsAt_.reset();
    // The sign-in form and the reset request share one address.
    resetRequestForm_->emailField()->setText(authForm_->emailField()->text());
    clearPasswordResetState();
    showPasswordResetRequest_ = true;
    render();
}

void SyncAccountScreen::backToLoginFromPasswordReset()
{
    if (showPasswordResetRequest_) {
        authForm_->emailField()->setText(resetRequestForm_->emailField()->text());
    }
    authForm_->passwordField()->clear();
    mode_ = SyncAccountFormMode::login;
    clearPasswordResetState();
    render();
}

void SyncAccountScreen::showDeviceSessionRefresh()
{
    authForm_->passwordField()->clear();
    mode_ = SyncAccountFormMode::login;
    requiresDeviceSessionRefresh_ = true;
    pendingVerificationEmail_.reset();
    verificationResendCooldownEndsAt_.reset();
    verificationForm_->codeField()->clear();
    clearPasswordResetState();
    if (const auto email = services_.sessions.userEmail()) {
        authForm_->emailField()->setText(email->trimmed());
    }
    render();
    showAppToast(this, QStringLiteral("This device’s sync session needs to be refreshed before sync can continue."),
                 AppToastTone::error);
}

QCoro::Task<> SyncAccountScreen::submit()
{
    const SyncAccountFormMode mode = mode_;
    QPointer<SyncAccountScreen> self(this);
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

QCoro::Task<> SyncAccountScreen::signIn()
{
    QPointer<SyncAccountScreen> self(this);
    const std::shared_ptr<void> hold = services_.holdWork ? services_.holdWork() : nullptr;
    const SyncAccountServices services = services_;
    isSubmitting_ = true;
    lastPostAuthSyncDisposition_.reset();
    render();
    QString password = authForm_->passwordField()->text();
    // The password leaves the field for the request only; whatever its outcome, it is not kept.
    authForm_->passwordField()->clear();
    QCoro::Task<AuthRuntimeSession> login = services.sessions.login(authForm_->emailField()->text(), password);
    password.clear();
    co_await std::move(login);
    if (!self || !self->isShown()) {
        co_return;
    }
    isSubmitting_ = false;
    render();

    QCoro::Task<bool> legal = ensureCurrentLegalAcceptance();
    const bool legalAccepted = co_await std::move(legal);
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
    if (services.libraryAccess != nullptr) {
        QCoro::Task<> recheck = services.libraryAccess->recheck();
        co_await std::move(recheck);
    }
    if (goOn && self && self->isShown()) {
        if (const std::optional<QString> message = postAuthSyncSuccessMessage()) {
            showAppToast(this, *message, AppToastTone::success);
        }
    }
}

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
    const LegalAcceptancePayload payload = sessions.currentLegalAcceptancePayload();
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
        legalFlow_->markCurrentLocalLegalAcceptanceSent(payload);
        co_return true;
    }
    QCoro::Task<> leaving = sessions.logout();
    co_await std::move(leaving);
    if (self && self->isShown()) {
        showAppToast(this, kLegalRequired, AppToastTone::error);
    }
    co_return false;
}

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
    lastPostAuthSyncDisposition_ = result.disposition;
    if (result.disposition == Disposition::failed && isAuthContextMismatch(result.error)) {
        showDeviceSessionRefresh();
        co_return false;
    }
    switch (result.disposition) {
    case Disposition::synced:
    case Disposition::noOp:
    case Disposition::pulledCloudLibrary:
    case Disposition::promotedLocalLibrary:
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

QCoro::Task<> SyncAccountScreen::registerAccount()
{
    QPointer<SyncAccountScreen> self(this);
    const std::shared_ptr<void> hold = services_.holdWork ? services_.holdWork() : nullptr;
    AuthSessionManager& sessions = services_.sessions;
    isSubmitting_ = true;
    lastPostAuthSyncDisposition_.reset();
    render();
    QCoro::Task<bool> ensuring = legalFlow_->ensureCurrentLocalLegalAcceptance(
        sessions.currentLegalAcceptancePayload(), QStringLiteral("registration"),
        [self] { return self && self->isShown(); });
    const bool accepted = co_await std::move(ensuring);
    if (!self || !self->isShown()) {
        co_return;
    }
    if (!accepted) {
        isSubmitting_ = false;
        render();
        co_return;
    }
    const LegalAcceptancePayload payload = sessions.currentLegalAcceptancePayload();
    const QString displayName = authForm_->displayNameField()->text().trimmed();
    QString password = authForm_->passwordField()->text();
    authForm_->passwordField()->clear();
    QCoro::Task<AuthRegistrationPayload> registering =
        sessions.registerAccount(authForm_->emailField()->text(), password,
                                 displayName.isEmpty() ? std::nullopt : std::optional<QString>(displayName), payload);
    password.clear();
    const AuthRegistrationPayload registered = co_await std::move(registering);
    if (!self || !self->isShown()) {
        co_return;
    }
    legalFlow_->markCurrentLocalLegalAcceptanceSent(payload);
    verificationForm_->codeField()->clear();
    pendingVerificationEmail_ = registered.email;
    verificationResendCooldownEndsAt_ = services_.clock.nowMs() + cooldownMs;
    authForm_->emailField()->setText(registered.email);
    isSubmitting_ = false;
    render();
    showAppToast(this, QStringLiteral("Verification code sent."), AppToastTone::success);
}

void SyncAccountScreen::handleSubmitFailure(const std::exception_ptr& error, SyncAccountFormMode mode)
{
    authForm_->passwordField()->clear();
    if (mode == SyncAccountFormMode::register_ && hasCode(error, {"verification_email_delivery_failed"})) {
        verificationForm_->codeField()->clear();
        pendingVerificationEmail_ = authForm_->emailField()->text().trimmed();
        verificationResendCooldownEndsAt_ = services_.clock.nowMs() + cooldownMs;
        isSubmitting_ = false;
        render();
        showAppToast(this, QStringLiteral("We could not send the first verification email. Try resending the code."),
                     AppToastTone::error);
        return;
    }
    if (mode == SyncAccountFormMode::register_ &&
        (hasCode(error, {"email_already_registered"}) ||
         isAuthError(error, [](const AuthApiException& failure) { return failure.isSessionPersistenceFailure(); }))) {
        mode_ = SyncAccountFormMode::login;
        pendingVerificationEmail_.reset();
        verificationResendCooldownEndsAt_.reset();
        verificationForm_->codeField()->clear();
    }
    if (mode == SyncAccountFormMode::login && hasCode(error, {"email_not_verified", "verification_required"})) {
        pendingVerificationEmail_ = authForm_->emailField()->text().trimmed();
        verificationResendCooldownEndsAt_.reset();
        verificationForm_->codeField()->clear();
    }
    const bool authError = isAuthError(error, [](const AuthApiException&) { return true; });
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

QString SyncAccountScreen::errorMessage(const std::exception_ptr& error, SyncAccountFormMode mode) const
{
    if (!isAuthError(error, [](const AuthApiException&) { return true; })) {
        return syncAccountActionErrorMessage(error, services_.logger);
    }
    if (mode == SyncAccountFormMode::register_) {
        if (hasCode(error, {"verification_email_delivery_failed"})) {
            return QStringLiteral("We could not send the first verification email. Try resending the code.");
        }
        if (isAuthError(error, [](const AuthApiException& failure) { return failure.isSessionPersistenceFailure(); })) {
            return QStringLiteral(
                "This Mac could not finish signing you in. We switched you to Log in so you can try again.");
        }
    }
    return syncAccountActionErrorMessage(error, services_.logger);
}

QCoro::Task<> SyncAccountScreen::runRequest(bool SyncAccountScreen::*busy, Request request, FailureHook onFailure)
{
    QPointer<SyncAccountScreen> self(this);
    const std::shared_ptr<void> hold = services_.holdWork ? services_.holdWork() : nullptr;
    AppLogger& logger = services_.logger;
    this->*busy = true;
    render();
    std::exception_ptr failure;
    try {
        QCoro::Task<> asking = request();
        co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->isShown()) {
        co_return;
    }
    if (failure) {
        if (onFailure) {
            onFailure(failure);
        }
        showAppToast(this, syncAccountActionErrorMessage(failure, logger), AppToastTone::error);
    }
    this->*busy = false;
    render();
}

QCoro::Task<> SyncAccountScreen::confirmVerification()
{
    const std::optional<QString> pending = nonBlank(pendingVerificationEmail_);
    if (!pending) {
        return []() -> QCoro::Task<> { co_return; }();
    }
    return runRequest(&SyncAccountScreen::isConfirmingVerification_, [this, email = *pending]() -> QCoro::Task<> {
        QPointer<SyncAccountScreen> self(this);
        QCoro::Task<EmailVerificationPayload> confirming =
            services_.sessions.confirmEmailVerification(verificationForm_->codeField()->text(), email);
        const EmailVerificationPayload verified = co_await std::move(confirming);
        if (!self || !self->isShown()) {
            co_return;
        }
        authForm_->passwordField()->clear();
        verificationForm_->codeField()->clear();
        authForm_->emailField()->setText(verified.email);
        pendingVerificationEmail_.reset();
        verificationResendCooldownEndsAt_.reset();
        mode_ = SyncAccountFormMode::login;
        showAppToast(this, QStringLiteral("Email verified. Log in to continue."), AppToastTone::success);
    });
}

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
            authForm_->emailField()->setText(sent.email);
            showAppToast(this, QStringLiteral("Verification code sent."), AppToastTone::success);
        },
        [this](const std::exception_ptr& failure) {
            // A refusal that names when to try again moves the cooldown; others leave it.
            isAuthError(failure, [&](const AuthApiException& error) {
                const qint64 now = services_.clock.nowMs();
                if (error.code() == QLatin1String("verification_resend_too_soon")) {
                    verificationResendCooldownEndsAt_ = now + qint64(error.retryAfterSeconds().value_or(60)) * 1000;
                } else if (error.code() == QLatin1String("verification_resend_limit_exceeded") &&
                           error.retryAfterSeconds()) {
                    verificationResendCooldownEndsAt_ = now + qint64(*error.retryAfterSeconds()) * 1000;
                }
                return true;
            });
        });
}

qint64 SyncAccountScreen::passwordResetCooldownEndsAt(const PasswordResetPayload& answer) const
{
    const qint64 retry = answer.retryAfterSeconds && *answer.retryAfterSeconds > 0 ? *answer.retryAfterSeconds : 60;
    return services_.clock.nowMs() + retry * 1000;
}

QCoro::Task<> SyncAccountScreen::requestPasswordReset()
{
    const QString address = resetRequestForm_->emailField()->text().trimmed();
    if (address.isEmpty()) {
        return []() -> QCoro::Task<> { co_return; }();
    }
    return runRequest(&SyncAccountScreen::isRequestingPasswordReset_, [this, address]() -> QCoro::Task<> {
        QPointer<SyncAccountScreen> self(this);
        QCoro::Task<PasswordResetPayload> requesting = services_.sessions.requestPasswordReset(address);
        const PasswordResetPayload answer = co_await std::move(requesting);
        if (!self || !self->isShown()) {
            co_return;
        }
        resetConfirmForm_->codeField()->clear();
        resetConfirmForm_->newPasswordField()->clear();
        resetConfirmForm_->confirmPasswordField()->clear();
        authForm_->emailField()->setText(address);
        pendingPasswordResetEmail_ = address;
        passwordResetCooldownEndsAt_ = passwordResetCooldownEndsAt(answer);
        showPasswordResetRequest_ = false;
        showAppToast(this, QStringLiteral("If that email can reset a password, a code has been sent."),
                     AppToastTone::success);
    });
}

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
        resetConfirmForm_->codeField()->clear();
        passwordResetCooldownEndsAt_ = passwordResetCooldownEndsAt(answer);
        showAppToast(this, QStringLiteral("If that email can reset a password, a new code has been sent."),
                     AppToastTone::success);
    });
}

QCoro::Task<> SyncAccountScreen::confirmPasswordReset()
{
    const std::optional<QString> pending = nonBlank(pendingPasswordResetEmail_);
    if (!pending) {
        return []() -> QCoro::Task<> { co_return; }();
    }
    return runRequest(&SyncAccountScreen::isConfirmingPasswordReset_, [this, email = *pending]() -> QCoro::Task<> {
        QPointer<SyncAccountScreen> self(this);
        // The new password leaves its field for the request only.
        QString newPassword = resetConfirmForm_->newPasswordField()->text();
        QCoro::Task<PasswordResetPayload> confirming =
            services_.sessions.confirmPasswordReset(resetConfirmForm_->codeField()->text(), email, newPassword);
        newPassword.clear();
        co_await std::move(confirming);
        if (!self || !self->isShown()) {
            co_return;
        }
        authForm_->passwordField()->clear();
        authForm_->emailField()->setText(email);
        mode_ = SyncAccountFormMode::login;
        passwordResetCooldownEndsAt_.reset();
        clearPasswordResetState();
        showAppToast(this, QStringLiteral("Password reset. Log in to continue."), AppToastTone::success);
    });
}

QCoro::Task<> SyncAccountScreen::logout()
{
    QPointer<SyncAccountScreen> self(this);
    const std::shared_ptr<void> hold = services_.holdWork ? services_.holdWork() : nullptr;
    const SyncAccountServices services = services_;
    isSubmitting_ = true;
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
    isSubmitting_ = false;
    render();
    if (failure) {
        showAppToast(this, errorMessage(failure, SyncAccountFormMode::login), AppToastTone::error);
    } else {
        showAppToast(this, QStringLiteral("Logged out."), AppToastTone::success);
    }
}

QCoro::Task<> SyncAccountScreen::openInitialLibraryBindingReviewIfNeeded()
{
    if (!isShown() || didOpenInitialLibraryBindingReview_) {
        co_return;
    }
    didOpenInitialLibraryBindingReview_ = true;
    QPointer<SyncAccountScreen> self(this);
    const std::shared_ptr<void> hold = services_.holdWork ? services_.holdWork() : nullptr;
    const SyncAccountServices services = services_;
    QCoro::Task<> restoring = services.sessions.restore();
    co_await std::move(restoring);
    QCoro::Task<> reading = services.binding.restore();
    co_await std::move(reading);
    if (!self || !self->isShown()) {
        co_return;
    }
    const LibrarySyncCompatibility compatibility = services.binding.compatibilityForCurrentSession();
    if (compatibility == LibrarySyncCompatibility::mismatch ||
        compatibility == LibrarySyncCompatibility::legacyConflict) {
        QCoro::Task<> reviewing = openLibraryBindingResolution();
        co_await std::move(reviewing);
    }
}

QCoro::Task<> SyncAccountScreen::openLibraryBindingResolution()
{
    auto* sheet = new LibraryBindingResolutionSheet(services_.sessions, services_.binding, services_.logger, this);
    QCoro::Task<> shown = sheet->showAndWait();
    co_await std::move(shown);
}

} // namespace quillory
