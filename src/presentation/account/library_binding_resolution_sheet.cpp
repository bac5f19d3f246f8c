/*
 * Shows what the library's binding and the session say and offers to sign out, recheck or go on
 * locally. render() is the one place that fills the labels and sets the button states; it reads
 * both controllers afresh and runs at construction, on their change signals and around each
 * action. busy_ admits one action at a time, and recheck() and signOut() test a QPointer after
 * their await before they touch the sheet again. Closing emits closedForGood() once, which ends
 * the wait in showAndWait().
 */
#include "presentation/account/library_binding_resolution_sheet.h"

#include "application/services/account/auth_session_manager.h"
#include "application/services/library_access/library_sync_binding_controller.h"
#include "core/utils/unhandled_error_zone.h"
#include "presentation/account/forms/sync_account_button.h"
#include "presentation/account/sync_account_error_messages.h"
#include "presentation/account/sync_account_texts.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/dialogs/closed_result.h"
#include "presentation/toast/show_app_toast.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace quillory {

LibraryBindingResolutionSheet::LibraryBindingResolutionSheet(AuthSessionManager& sessions,
                                                             LibrarySyncBindingController& binding, AppLogger& logger,
                                                             QWidget* parent)
    : QDialog(parent)
    , sessions_(sessions)
    , binding_(binding)
    , logger_(logger)
    , title_(new QLabel(this))
    , summary_(new QLabel(this))
    , facts_(new QLabel(this))
    , signOut_(new SyncAccountButton(QStringLiteral("syncAccountResolutionSignOutButton"),
                                     QStringLiteral("Sign out current account"), SyncAccountButton::Look::filled, this))
    , recheck_(new SyncAccountButton(QStringLiteral("syncAccountResolutionRecheckButton"),
                                     QStringLiteral("Recheck status"), SyncAccountButton::Look::outlined, this))
    , continue_(new SyncAccountButton(QStringLiteral("syncAccountResolutionContinueButton"),
                                      QStringLiteral("Continue locally"), SyncAccountButton::Look::text, this))
{
    setObjectName(QStringLiteral("syncAccountLibraryResolutionDialog"));
    setWindowTitle(QStringLiteral("Library binding"));
    setModal(true);
    // The sheet deletes itself after closing, so a coroutine that resumes later must not assume
    // that its members still exist.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("syncAccountLibraryResolutionSheet"));
    title_->setObjectName(QStringLiteral("syncAccountResolutionTitle"));
    summary_->setObjectName(QStringLiteral("syncAccountResolutionSummary"));
    facts_->setObjectName(QStringLiteral("syncAccountResolutionFacts"));
    for (QLabel* label : {title_, summary_, facts_}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    title_->setFont(AppTypography::font(AppTextStyle::titleMedium, font(), 700));
    facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* panel = new QFrame(content);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(facts_);
    auto* heading = new QLabel(QStringLiteral("Safe actions"), content);
    heading->setFont(AppTypography::font(AppTextStyle::titleSmall, font(), 700));
    // Appended to the sheet the button already has, because setStyleSheet() replaces the whole of
    // it.
    continue_->setStyleSheet(continue_->styleSheet() + QStringLiteral("QPushButton { text-align: center; }"));
    auto* column = new QVBoxLayout(content);
    column->setSpacing(12);
    column->addWidget(title_);
    column->addWidget(summary_);
    column->addWidget(panel);
    column->addWidget(heading);
    column->addWidget(signOut_);
    column->addWidget(recheck_);
    column->addWidget(continue_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->addWidget(content);
    setMinimumWidth(420);
    setMaximumWidth(640);

    connect(signOut_, &QPushButton::clicked, this, [this] { UnhandledErrorZone::guard(signOut()); });
    // recheck() rethrows its failure, and as no caller awaits the task here, the guard receives
    // it. signOut() turns its own failure into a toast instead.
    connect(recheck_, &QPushButton::clicked, this, [this] { UnhandledErrorZone::guard(recheck()); });
    // reject() ends in done(), so this button closes the sheet the same way as Escape. Escape
    // still works while the buttons are disabled, which is how the sheet can close in the middle
    // of an action.
    connect(continue_, &QPushButton::clicked, this, &QDialog::reject);
    connect(&sessions_, &AuthSessionManager::changed, this, &LibraryBindingResolutionSheet::render);
    connect(&binding_, &LibrarySyncBindingController::changed, this, &LibraryBindingResolutionSheet::render);
    render();
}

// A parent can delete the sheet without done() having run, and a waiter would then never resume.
// The signal is sent from this destructor's body because the members and connections are still
// intact here.
LibraryBindingResolutionSheet::~LibraryBindingResolutionSheet()
{
    if (!closed_) {
        closed_ = true;
        emit closedForGood();
    }
}

QCoro::Task<> LibraryBindingResolutionSheet::showAndWait()
{
    // Through ClosedResult, which resumes from the event loop: the sheet deletes itself as it
    // closes, and a resumption queued on the sheet itself would go with it.
    ClosedResult<bool> closed(this, [](QObject* object, std::function<void(bool)> done) {
        // closedForGood() has no argument, so `true` merely fills the result type; the co_await
        // below drops it.
        return QObject::connect(static_cast<LibraryBindingResolutionSheet*>(object),
                                &LibraryBindingResolutionSheet::closedForGood, [done] { done(true); });
    });
    // open() returns at once, unlike exec(), so the waiting is left to the co_await and no nested
    // event loop runs.
    open();
    co_await closed;
}

void LibraryBindingResolutionSheet::done(int result)
{
    // The deletion asked for by WA_DeleteOnClose is deferred to the event loop, so closed_ can
    // still be used after this call.
    QDialog::done(result);
    // The flag keeps a second done(), or the destructor that follows this one, from announcing the
    // close again.
    if (!closed_) {
        closed_ = true;
        emit closedForGood();
    }
}

// Everything shown derives from the two controllers and busy_, so a caller changes busy_ first and
// then calls this.
void LibraryBindingResolutionSheet::render()
{
    const SyncAccountFacts facts = SyncAccountFacts::read(sessions_, binding_);
    const SyncAccountTexts::Summary summary =
        SyncAccountTexts::resolutionSummary(facts.compatibility, facts.binding.has_value());
    title_->setText(summary.title);
    summary_->setText(summary.body);
    facts_->setText(SyncAccountTexts::bindingFactLines(facts, true).join(QLatin1Char('\n')));
    signOut_->setVisible(facts.signedIn);
    // All three buttons are off while either action runs, but only the one whose action it is
    // shows as busy.
    const bool busy = busy_ != Action::none;
    for (SyncAccountButton* button : {signOut_, recheck_, continue_}) {
        button->setEnabled(!busy);
    }
    signOut_->setBusy(busy_ == Action::signOut);
    recheck_->setBusy(busy_ == Action::recheck);
}

QCoro::Task<> LibraryBindingResolutionSheet::recheck()
{
    if (busy_ != Action::none) {
        co_return;
    }
    QPointer<LibraryBindingResolutionSheet> self(this);
    // QCoro tasks start running when called, so busy_ is set before the click handler returns and
    // a second call finds it taken.
    busy_ = Action::recheck;
    render();
    // The failure is held back until busy_ is reset, so the buttons come back whether the check
    // succeeds or throws.
    std::exception_ptr failure;
    try {
        QCoro::Task<> checking = binding_.recheck();
        co_await std::move(checking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        busy_ = Action::none;
        render();
    }
    // Uses only the coroutine's own local, so the failure is passed on even when the sheet has
    // gone.
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> LibraryBindingResolutionSheet::signOut()
{
    if (busy_ != Action::none) {
        co_return;
    }
    QPointer<LibraryBindingResolutionSheet> self(this);
    AppLogger& logger = logger_;
    busy_ = Action::signOut;
    render();
    std::exception_ptr failure;
    try {
        QCoro::Task<> leaving = sessions_.logout();
        co_await std::move(leaving);
    } catch (...) {
        failure = std::current_exception();
    }
    // Without the sheet there is no place to show an outcome, so a failure ends here as well.
    if (!self) {
        co_return;
    }
    busy_ = Action::none;
    render();
    // Either outcome becomes a toast on the sheet, which stays open; the render() before it has
    // already brought the buttons back.
    if (failure) {
        showAppToast(this, syncAccountActionErrorMessage(failure, logger), AppToastTone::error);
    } else {
        showAppToast(this, QStringLiteral("Logged out."), AppToastTone::success);
    }
}

} // namespace quillory
