/*
 * Drives the sync account page in the program's window with clicks, keys and typed text, against a
 * loopback account service. The fixture starts the service first and then the app that is given
 * its address. Tests judge the outcome from the page's panels and texts, from the toasts recorded
 * meanwhile and from what the server holds or was asked. Sign-in, sync and layout finish on later
 * turns of the event loop, so results are polled with a time limit before they are checked. Other
 * tests measure layout, fading and contrast from widget geometry and grabbed pictures.
 */
#include "app/application_scope.h"
#include "app/recorded_toasts.h"
#include "app/running_app.h"
#include "app/shown_text_contrast.h"

#include "app/storage_account_services.h"
#include "app/storage_scope.h"
#include "app/theme_arrival.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/account/auth_session_manager.h"
#include "application/services/legal/local_legal_acceptance_controller.h"
#include "application/services/theme/app_theme_controller.h"
#include "presentation/account/forms/email_verification_form.h"
#include "presentation/account/forms/sync_account_auth_form.h"
#include "presentation/account/forms/sync_account_text_field.h"
#include "presentation/account/sync_account_fact_lines.h"
#include "presentation/account/sync_account_hero_card.h"
#include "presentation/account/sync_account_hero_pill.h"
#include "presentation/account/sync_account_screen.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/legal/legal_documents_screen.h"
#include "presentation/workspace/drawer/drawer_menu_tile.h"
#include "presentation/workspace/drawer/workspace_navigation_drawer.h"
#include "presentation/workspace/workspace_overlay_host.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/event_loop_click.h"
#include "support/kept_pictures.h"
#include "support/loopback_sync_server.h"
#include "support/run_to_completion.h"
#include "support/shown_child.h"
#include "support/sync_account_page_user.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace quillory {
namespace {

using testing::runToCompletion;
using testing::SyncAccountPageUser::acceptLegalTerms;
using testing::SyncAccountPageUser::registerVerified;
using testing::SyncAccountPageUser::signIn;
using testing::SyncAccountPageUser::typeInto;

// One password serves both the accounts made on the server and the forms filled in on the page, so
// the two match. At 21 characters it passes the form's minimum of 8.
const QString kAccountPassword = QStringLiteral("correct horse battery");

// The program's window against the loopback account service, on a library no account has yet.
class SyncAccountScreenTest : public ::testing::Test {
protected:
    SyncAccountScreenTest()
    {
        // The options are changed while the app is being made, so the sync services start out with
        // the loopback address instead of being switched to it later.
        app_ = std::make_unique<testing::RunningApp>(
            std::function<void(const QString&)>{}, [this](QuilloryApp::Options& options) {
                options.syncBuildSettings = SyncBuildSettings{.pushUrl = server_.pushUrl().toString()};
            });
        // A fixed starting size keeps the layout tests comparable: at this width the signed-in
        // page has room for two columns and for the hero's pills on one row.
        app_->window->resize(1100, 760);
        // This can be null when no workspace is shown. A constructor cannot end a test with an
        // ASSERT, so each test checks the pointer before it uses it.
        workspace_ = app_->shownWorkspace();
    }

    // Opens the page the way a user does: the drawer's "Sync account" tile.
    SyncAccountScreen* openFromDrawer()
    {
        workspace_->screen().overlays().openNavigationDrawer();
        WorkspaceNavigationDrawer& drawer = workspace_->screen().overlays().drawer();
        auto* tile = drawer.findChild<DrawerMenuTile*>(QStringLiteral("drawerSyncAccountTile"));
        // A missing tile gives null instead of a click on nothing, and the caller's ASSERT_NE then
        // ends the test.
        if (tile == nullptr) {
            return nullptr;
        }
        QTest::mouseClick(tile, Qt::LeftButton);
        return testing::SyncAccountPageUser::shownPage(*app_->window);
    }

    // Opens the drawer's "Legal" section and presses "Request account deletion".
    void requestAccountDeletionFromDrawer()
    {
        workspace_->screen().overlays().openNavigationDrawer();
        WorkspaceNavigationDrawer& drawer = workspace_->screen().overlays().drawer();
        // The section has to be opened first: its tiles are looked for only after the click on its
        // separator.
        clickInView(drawer.findChild<QWidget*>(QStringLiteral("drawerSectionSeparator-legalSettings")));
        DrawerMenuTile* tile = nullptr;
        // The tile is searched for again on each pass, because it may not exist until the section
        // has opened. An ASSERT in here leaves only this helper and not the test that called it,
        // so a failure also shows up in the waits that follow.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                tile = drawer.findChild<DrawerMenuTile*>(QStringLiteral("drawerRequestAccountDeletionTile"));
                return tile != nullptr;
            },
            2000));
        EXPECT_EQ(tile->title(), "Request account deletion");
        clickInView(tile);
    }

    // The drawer scrolls: a click lands on what is in view there.
    static void clickInView(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        for (QWidget* at = widget->parentWidget(); at != nullptr; at = at->parentWidget()) {
            // Only the nearest scroll area above the widget is moved, and the search stops there.
            // Without this a tile further down the drawer could be clicked while it is out of
            // view. A widget with no scroll area above it is clicked where it stands.
            if (auto* scroll = qobject_cast<QScrollArea*>(at)) {
                scroll->ensureWidgetVisible(widget);
                break;
            }
        }
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    // Waits for the dialog of that object name under the window. Callers assert that the result is
    // not null before they press anything in it.
    QDialog* shownDialog(const QString& key) const { return testing::waitForShownChild<QDialog>(*app_->window, key); }

    static QString heroTitle(SyncAccountScreen* page)
    {
        return page->findChild<QLabel*>(QStringLiteral("syncAccountHeroTitle"))->text();
    }

    // Signs in on the shown page with an account made elsewhere, and waits for its session's actions.
    bool signInAsNewAccount(SyncAccountScreen& page, const QString& email)
    {
        // The account is made straight on the server, so the page's registration form plays no
        // part and the test starts from the sign-in form.
        registerVerified(server_, email, kAccountPassword);
        signIn(page, email, kAccountPassword);
        // False means the panel did not change within 10 seconds. The panel tells that a session
        // exists, not that the sync following it has ended.
        return QTest::qWaitFor([&] { return page.panel() == SyncAccountScreen::Panel::sessionActions; }, 10000);
    }

    StorageAccountServices& accounts() const { return workspace_->workspace().storage().accounts(); }

    // The server must stay declared before app_: the constructor reads its address while making
    // the app, and as members are destroyed in reverse order, the app is gone before the server it
    // talks to.
    testing::LoopbackSyncServer server_;
    std::unique_ptr<testing::RunningApp> app_;
    WorkspaceScopedApp* workspace_ = nullptr;
};

// Walks one new user through the whole page: register, accept the terms, verify the address, log
// in, sync, log out and leave. Each stage starts from the state the one before it left, such as
// the email address still standing in the form, so the steps cannot be reordered.
TEST_F(SyncAccountScreenTest, RegisteringVerifyingAndSigningInOnTheWindow)
{
    ASSERT_NE(workspace_, nullptr);
    // The recorder stands before the first press, so no toast of the flow can be shown before it
    // is there to note it.
    testing::RecordedToasts toasts;
    // A QPointer turns null when its object is deleted, which is how the end of this test knows
    // that the page has gone.
    QPointer<SyncAccountScreen> page = openFromDrawer();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(workspace_->screen().overlays().drawer().isOpen());
    EXPECT_EQ(page->panel(), SyncAccountScreen::Panel::signIn);
    EXPECT_EQ(heroTitle(page), "Welcome back");
    // The same form serves both modes. The reference stays in use after the switch to registering
    // and again after the return to the login.
    SyncAccountAuthForm& form = page->authForm();

    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("syncAccountModeRegister")), Qt::LeftButton);
    EXPECT_EQ(page->mode(), SyncAccountFormMode::register_);
    EXPECT_EQ(heroTitle(page), "Create your sync home");
    EXPECT_EQ(form.submitButton()->objectName(), "syncAccountRegisterButton");

    // The checks run before anything is sent.
    QTest::mouseClick(form.submitButton(), Qt::LeftButton);
    EXPECT_EQ(form.emailField()->errorText(), "Email is required");
    EXPECT_EQ(form.passwordField()->errorText(), "Password is required");
    typeInto(form.emailField(), QStringLiteral("user@localhost"));
    // Seven characters are one short of the minimum. The button is not pressed again, so the new
    // messages show that the fields are checked as they are typed in once a submit has failed.
    typeInto(form.passwordField(), QStringLiteral("1234567"));
    EXPECT_EQ(form.emailField()->errorText(), "Use a valid email address.");
    EXPECT_EQ(form.passwordField()->errorText(), "Use at least 8 characters.");
    const QString email = QStringLiteral("new@example.org");
    typeInto(form.emailField(), email);
    typeInto(form.displayNameField(), QStringLiteral("New Person"));
    typeInto(form.passwordField(), kAccountPassword);

    // Registering asks for the legal terms first; the page stays shown under them, and accepting
    // them there goes on with the registration.
    QTest::mouseClick(form.submitButton(), Qt::LeftButton);
    QPointer<LegalDocumentsScreen> legal =
        testing::waitForShownChild<LegalDocumentsScreen>(*app_->window, QStringLiteral("legalDocumentsScreen"));
    ASSERT_NE(legal, nullptr);
    EXPECT_EQ(legal->findChild<QLabel*>(QStringLiteral("legalDocumentsTitle"))->text(), "Legal Terms");
    EXPECT_FALSE(legal->acceptButton()->isEnabled());
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(form.submitButton()->isEnabled()) << "busy while the terms are asked for";
    ASSERT_TRUE(acceptLegalTerms(*app_->window));

    // The toast marks the end of the exchange with the server. The record, the panel and the
    // fields are read only after it, since before it they may still be changing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains("Verification code sent."); }, 10000))
        << toasts.messages().join(" | ").toStdString();
    // The record is looked up by the payload of the documents in force, so an acceptance of other
    // terms would not count.
    const std::optional<LocalLegalAcceptanceRecord> recorded =
        accounts().localLegalAcceptance().currentRecord(accounts().sessions().currentLegalAcceptancePayload());
    ASSERT_TRUE(recorded.has_value()) << "the acceptance is kept on this device";
    EXPECT_EQ(recorded->source, "registration");
    EXPECT_EQ(recorded->syncStatus, LocalLegalAcceptanceSyncStatus::sent);
    EXPECT_EQ(page->panel(), SyncAccountScreen::Panel::emailVerification);
    // The password is not kept in the form once the registration is done, which is why it is typed
    // again for the login below.
    EXPECT_TRUE(form.passwordField()->text().isEmpty());
    EmailVerificationForm& verification = page->verificationForm();
    EXPECT_EQ(verification.findChild<QLabel*>(QStringLiteral("emailVerificationEmailLabel"))->text(), email);
    // The wait before another code starts at a full minute, and the button stays disabled while it
    // runs.
    EXPECT_EQ(verification.resendButton()->text(), "Resend in 1:00");
    EXPECT_FALSE(verification.resendButton()->isEnabled());
    // The registration carried the acceptance of the documents.
    bool carried = false;
    // The server's log is searched for the registration request. The body is matched by the quoted
    // name of the field, so the test shows that the acceptance was sent along but not what it
    // contains.
    for (const auto& request : server_.http().requests()) {
        if (request.path().endsWith("/register")) {
            carried = request.body.contains("\"legalAcceptance\"");
        }
    }
    EXPECT_TRUE(carried);

    // No mail is read: the loopback server is asked for the code it holds for this address.
    typeInto(verification.codeField(), server_.verificationCodeFor(email));
    QTest::mouseClick(verification.verifyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains("Email verified. Log in to continue."); }, 10000))
        << toasts.messages().join(" | ").toStdString();
    EXPECT_EQ(page->panel(), SyncAccountScreen::Panel::signIn);
    EXPECT_EQ(page->mode(), SyncAccountFormMode::login);
    EXPECT_EQ(form.emailField()->text(), email);
    EXPECT_TRUE(form.submitButton()->isEnabled()) << "the registration's busy flag has gone";

    typeInto(form.passwordField(), kAccountPassword);
    // Return in the password field has to submit the form as well; the registration above used the
    // button.
    QTest::keyClick(form.passwordField()->input(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->panel() == SyncAccountScreen::Panel::sessionActions; }, 10000));
    // Either toast counts as a finished sync, as this test does not care which of the two outcomes
    // the first run of a new account has.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return toasts.contains("Synced your local library.") || toasts.contains("Sync complete."); }, 10000))
        << toasts.messages().join(" | ").toStdString();
    EXPECT_TRUE(page->findChild<SyncAccountFactLines*>(QStringLiteral("syncAccountStatusSummary"))
                    ->lines()
                    .contains(QStringLiteral("Email: ") + email));
    EXPECT_EQ(accounts().sessions().userEmail(), email);

    // Every control of the page is named for a screen reader.
    for (QWidget* control : page->findChildren<QWidget*>()) {
        // Hidden controls, those that cannot take the focus and those that are neither buttons nor
        // line edits are passed over. For the rest a name made only of spaces counts as missing,
        // because it is trimmed first.
        if (!control->isVisible() || control->focusPolicy() == Qt::NoFocus ||
            !(qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control))) {
            continue;
        }
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(iface, nullptr);
        EXPECT_FALSE(iface->text(QAccessible::Name).trimmed().isEmpty()) << control->objectName().toStdString();
    }

    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("syncAccountLogoutButton")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains("Logged out."); }, 10000));
    EXPECT_EQ(page->panel(), SyncAccountScreen::Panel::signIn);

    // Leaving the page takes it away for good.
    QTest::keyClick(page, Qt::Key_Escape);
    // Hiding the page would not be enough here: the pointer becomes null only when the page has
    // been deleted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 3000));
}

// The server takes the password but refuses the device when its sync state is asked for. The page
// then has to go back to the sign-in form and say why, instead of showing a session that cannot
// sync.
TEST_F(SyncAccountScreenTest, ARejectedDeviceContextAsksForAFreshSignIn)
{
    ASSERT_NE(workspace_, nullptr);
    registerVerified(server_, QStringLiteral("ada@example.org"), kAccountPassword);
    testing::RecordedToasts toasts;
    SyncAccountScreen* page = openFromDrawer();
    ASSERT_NE(page, nullptr);
    // The fault is laid before the sign-in, because the sync that follows it asks for this state.
    // It answers up to four requests, so asking again meets the same refusal. The code in the
    // body, not the status alone, names the reason.
    server_.http().addFault(
        {.method = "GET",
         .path = "/api/sync/state",
         .response = {.status = 403, .body = R"({"code":"auth_context_mismatch","message":"Device rejected"})"},
         .times = 4});
    signIn(*page, QStringLiteral("ada@example.org"), kAccountPassword);
    SyncAccountAuthForm& form = page->authForm();

    const QString refreshToast =
        QStringLiteral("This device’s sync session needs to be refreshed before sync can continue.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains(refreshToast); }, 10000))
        << toasts.messages().join(" | ").toStdString();
    EXPECT_TRUE(page->requiresDeviceSessionRefresh());
    EXPECT_EQ(page->panel(), SyncAccountScreen::Panel::signIn);
    EXPECT_EQ(form.submitButton()->text(), "Sign in again to refresh this device’s session.");
    // The address is kept so that the same account signs in again, while the password has to be
    // typed anew. With the mode selector hidden the form does not offer to register.
    EXPECT_EQ(form.emailField()->text(), "ada@example.org");
    EXPECT_TRUE(form.passwordField()->text().isEmpty());
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("syncAccountModeSelector"))->isVisible());
    // The refused sync must not be told as a finished one. The refresh toast has been shown by
    // now, so the outcome is known.
    EXPECT_FALSE(toasts.contains("Sync complete."));
}

// An account registered elsewhere without the current terms: signing in on the page asks for
// them, and accepting them there sends the acceptance, tells "Logged in." and syncs.
TEST_F(SyncAccountScreenTest, SigningInAsksForTheTermsTheServerStillRequiresAndGoesOn)
{
    ASSERT_NE(workspace_, nullptr);
    const QString email = QStringLiteral("late@example.org");
    registerVerified(server_, email, kAccountPassword, false);
    testing::RecordedToasts toasts;
    QPointer<SyncAccountScreen> page = openFromDrawer();
    ASSERT_NE(page, nullptr);
    signIn(*page, email, kAccountPassword);
    ASSERT_TRUE(acceptLegalTerms(*app_->window));

    // The limit is 20 seconds instead of the usual 10, since sending the acceptance, finishing the
    // login and syncing all have to fit into it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return toasts.contains("Synced your local library.") || toasts.contains("Sync complete."); }, 20000))
        << toasts.messages().join(" | ").toStdString();
    // Without a keyring here the session is kept for this run only, and the page says so.
    EXPECT_TRUE(toasts.contains("Logged in.") ||
                toasts.contains("Signed in for this session only. Until secure storage is fixed, Quillory may ask "
                                "you to log in again next time."))
        << toasts.messages().join(" | ").toStdString();
    // Exactly one is expected: none would mean that the terms were accepted only on this device,
    // and two that going on with the login sent them again.
    int acceptances = 0;
    for (const auto& request : server_.http().requests()) {
        acceptances += request.path() == "/api/legal/acceptance" ? 1 : 0;
    }
    EXPECT_EQ(acceptances, 1);
    const std::optional<LocalLegalAcceptanceRecord> recorded =
        accounts().localLegalAcceptance().currentRecord(accounts().sessions().currentLegalAcceptancePayload());
    ASSERT_TRUE(recorded.has_value());
    // The source tells the two ways of accepting apart: a registration records "registration",
    // while the terms asked for at a sign-in are recorded as "legalGate".
    EXPECT_EQ(recorded->source, "legalGate");
    EXPECT_EQ(recorded->syncStatus, LocalLegalAcceptanceSyncStatus::sent);
    EXPECT_EQ(page->panel(), SyncAccountScreen::Panel::sessionActions);
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("syncAccountLogoutButton"))->isEnabled());
}

// Signed in, the primary card holds only "Log out": it keeps its own height beside the taller side
// column instead of the height of the sign-in form it also holds.
TEST_F(SyncAccountScreenTest, TheSessionActionsCardKeepsItsOwnHeight)
{
    ASSERT_NE(workspace_, nullptr);
    QPointer<SyncAccountScreen> page = openFromDrawer();
    ASSERT_NE(page, nullptr);
    auto* primary = page->findChild<QWidget*>(QStringLiteral("syncAccountPrimaryCard"));
    // Measured before signing in, while the card still shows the form; the last check compares the
    // card's later height with it.
    const int signInHeight = primary->height();
    ASSERT_TRUE(signInAsNewAccount(*page, QStringLiteral("ada@example.org")));
    // The comparison with the side column means something only while the two stand beside each
    // other, so that layout is waited for first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->columnsSideBySide(); }, 2000));
    auto* logout = page->findChild<QWidget*>(QStringLiteral("syncAccountLogoutButton"));
    auto* side = page->findChild<QWidget*>(QStringLiteral("syncAccountSideColumn"));
    // The button's lower edge is mapped into the card and taken from the card's height. A card 180
    // px tall whose button ends at 160 leaves 20, which passes; a card that kept the form's height
    // would leave far more.
    const int underLogout = primary->height() - logout->mapTo(primary, QPoint(0, logout->height())).y();
    EXPECT_LE(underLogout, 24) << "only the card's margin under its one button";
    EXPECT_LT(primary->height(), side->height());
    EXPECT_LT(primary->height(), signInHeight);
}

// Choosing "Register" on the window cross-fades the hero's title and description: halfway the
// card shows neither the old texts nor the new ones alone, and at the end the new ones plainly.
TEST_F(SyncAccountScreenTest, TheHeroCrossFadesItsTextsWhenTheModeChanges)
{
    ASSERT_NE(workspace_, nullptr);
    QPointer<SyncAccountScreen> page = openFromDrawer();
    ASSERT_NE(page, nullptr);
    auto* hero = page->findChild<SyncAccountHeroCard*>(QStringLiteral("syncAccountHeroCard"));
    auto* texts = page->findChild<QWidget*>(QStringLiteral("syncAccountHeroTexts"));
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(texts, nullptr);
    // Gives the page a moment to finish painting, so that the first picture is not taken from an
    // unsettled state.
    QTest::qWait(50);
    // The texts are cut out of a grab of the whole window, so the picture includes the card
    // painted behind them and can be compared pixel by pixel.
    const auto shownTexts = [&] {
        return app_->window->grab(QRect(texts->mapTo(app_->window.get(), QPoint()), texts->size())).toImage();
    };
    const QImage before = shownTexts();

    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("syncAccountModeRegister")), Qt::LeftButton);
    EXPECT_EQ(heroTitle(page), "Create your sync home");
    ASSERT_TRUE(hero->isCrossFading());
    // Any opacity from 0.3 on will do, as long as the fade still runs. That is why it is asked for
    // again right before the picture: on a slow machine the fade may have ended during the wait,
    // and the picture would then equal the last one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hero->textOpacity() >= 0.3; }, 1000));
    ASSERT_TRUE(hero->isCrossFading());
    const QImage halfway = shownTexts();
    testing::keepPictureToLookAt(*app_->window, QStringLiteral("quillory-sync-account-hero-fading.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hero->isCrossFading(); }, 2000));
    // One more short wait lets the final state be painted before it is grabbed.
    QTest::qWait(20);
    const QImage after = shownTexts();
    EXPECT_NE(halfway, before);
    EXPECT_NE(halfway, after);
    EXPECT_NE(after, before);
    EXPECT_EQ(hero->textOpacity(), 1.0);

    // Typing changes none of the five values: the texts stay as they are, without a fade.
    typeInto(page->authForm().emailField(), QStringLiteral("ada@example.org"));
    EXPECT_FALSE(hero->isCrossFading());
    // The pictures must be equal to the pixel, so even a fade too short for the check above to
    // catch would have to end on the very same texts.
    EXPECT_EQ(shownTexts(), after);
}

// Signed in on a narrow page, the hero's three pills wrap onto further rows, each whole and on
// the card; wide, they stand on one row.
TEST_F(SyncAccountScreenTest, TheHeroPillsWrapOnANarrowPage)
{
    ASSERT_NE(workspace_, nullptr);
    QPointer<SyncAccountScreen> page = openFromDrawer();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(signInAsNewAccount(*page, QStringLiteral("someone.with.a.long.address@example.org")));
    auto* hero = page->findChild<QWidget*>(QStringLiteral("syncAccountHeroCard"));
    const QList<SyncAccountHeroPill*> pills = hero->findChildren<SyncAccountHeroPill*>();
    ASSERT_EQ(pills.size(), 3);
    // Counts the rows as the number of different top edges: pills at y 12, 12 and 48 make two
    // rows. On the way it checks that each pill is visible, as wide as it asks to be and within
    // the card, so every call repeats those checks for the current layout.
    const auto rowsOfPills = [&] {
        QSet<int> tops;
        for (const SyncAccountHeroPill* pill : pills) {
            SCOPED_TRACE(pill->objectName().toStdString());
            EXPECT_TRUE(pill->isVisible());
            EXPECT_EQ(pill->width(), pill->sizeHint().width()) << "whole";
            const QRect onCard(pill->mapTo(hero, QPoint()), pill->size());
            EXPECT_TRUE(hero->rect().contains(onCard)) << "on the card";
            tops.insert(onCard.y());
        }
        return tops.size();
    };
    // The state pill's text follows the session as the sign-in settles; each change lays the row
    // out again on its next turn.
    const auto laidOut = [&] {
        return std::all_of(pills.begin(), pills.end(),
                           [](const SyncAccountHeroPill* pill) { return pill->width() == pill->sizeHint().width(); });
    };
    QTest::qWait(50);
    EXPECT_TRUE(QTest::qWaitFor(laidOut, 2000));
    EXPECT_EQ(rowsOfPills(), 1);
    app_->window->resize(560, 760);
    // Resizing the window only asks for a new layout; the hero's own inner width tells when it has
    // reached the page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->heroInnerWidth() < 480; }, 2000));
    QTest::qWait(50);
    EXPECT_TRUE(QTest::qWaitFor(laidOut, 2000));
    // Two or three rows are both right, as the number that fits depends on how wide the texts are
    // drawn.
    EXPECT_GE(rowsOfPills(), 2);
    // The fade is waited for only when pictures are wanted, as it matters to their look and not to
    // the checks above.
    if (testing::picturesToLookAtWanted()) {
        (void)QTest::qWaitFor([&] { return !page->findChild<SyncAccountHeroCard*>()->isCrossFading(); }, 2000);
        testing::keepPictureToLookAt(*app_->window, QStringLiteral("quillory-sync-account-narrow.png"));
    }
}

// Checks the page's two width limits, for the columns and for the hero's header, each at the limit
// and one pixel below it. A limit moved by one pixel would therefore fail on one side.
TEST_F(SyncAccountScreenTest, TheColumnsStandSideBySideFrom920PxOfBody)
{
    ASSERT_NE(workspace_, nullptr);
    SyncAccountScreen* page = openFromDrawer();
    ASSERT_NE(page, nullptr);
    // Size the window so that the body is the width asked for; each resize is waited for, since a
    // loaded machine lays the page out later than a quick one.
    const auto widen = [&](const auto& measure, int width) {
        // The window is changed by what the measure still lacks: at 1100 px with a body of 1040,
        // asking for 920 gives 1100 + 920 - 1040 = 980. Up to four rounds are made in case the
        // space around the body changes with the size. The width reached is returned, so the
        // caller's ASSERT_EQ reports a miss.
        for (int attempt = 0; attempt < 4 && measure() != width; ++attempt) {
            const int before = measure();
            app_->window->resize(app_->window->width() + width - before, 760);
            (void)QTest::qWaitFor([&] { return measure() != before; }, 2000);
        }
        return measure();
    };
    // Both go through the same loop and differ only in what they measure: the page's body for the
    // columns, the hero's inner width for its header.
    const auto bodyOf = [&](int width) { return widen([&] { return page->bodyWidth(); }, width); };
    const auto heroOf = [&](int width) { return widen([&] { return page->heroInnerWidth(); }, width); };
    // Waits for the layout the checks after it expect; they then say what was not.
    const auto settle = [](const auto& laidOut) { (void)QTest::qWaitFor(laidOut, 2000); };
    auto* primary = page->findChild<QWidget*>(QStringLiteral("syncAccountPrimaryCard"));
    auto* side = page->findChild<QWidget*>(QStringLiteral("syncAccountSideColumn"));
    ASSERT_EQ(bodyOf(920), 920);
    // The condition covers position as well as order: equal tops alone would also hold for cards
    // lying over each other.
    settle([&] { return primary->y() == side->y() && primary->geometry().right() < side->x(); });
    EXPECT_TRUE(page->columnsSideBySide());
    EXPECT_EQ(primary->y(), side->y());
    EXPECT_LT(primary->geometry().right(), side->x());
    EXPECT_LE(primary->width(), SyncAccountScreen::maxColumnWidth);
    ASSERT_EQ(bodyOf(919), 919);
    settle([&] { return primary->geometry().bottom() < side->y(); });
    EXPECT_FALSE(page->columnsSideBySide());
    EXPECT_LT(primary->geometry().bottom(), side->y());
    // Stacked, each column is 560 px wide (or the body's width when that is less), centred, and
    // tall enough for what it holds.
    QLineEdit* email = page->authForm().emailField()->input();
    // With a body of 919 the width is 560 and the left edge (919 - 560) / 2 = 179, rounded down.
    // With 480 the body is the narrower of the two, so the columns fill it and start at 0.
    for (const int body : {919, 480}) {
        SCOPED_TRACE(body);
        ASSERT_EQ(bodyOf(body), body);
        const int width = std::min(body, SyncAccountScreen::maxColumnWidth);
        settle(
            [&] { return primary->width() == width && side->width() == width && primary->x() == (body - width) / 2; });
        EXPECT_EQ(primary->width(), width);
        EXPECT_EQ(side->width(), width);
        EXPECT_EQ(primary->x(), (body - width) / 2);
        EXPECT_GE(email->height(), email->minimumHeight()) << "the form's fields keep their height";
        // The button is mapped into the card because it sits deeper in the form; a card too short
        // for its content would cut it off.
        const QRect submit(page->authForm().submitButton()->mapTo(primary, QPoint()),
                           page->authForm().submitButton()->size());
        EXPECT_TRUE(primary->rect().contains(submit));
    }

    // The hero's header icon stands beside its title from 640 px of inner width, above it below.
    auto* icon = page->findChild<QWidget*>(QStringLiteral("syncAccountHeroIcon"));
    // From here on this name means the label and hides the fixture's function of the same name.
    auto* heroTitle = page->findChild<QWidget*>(QStringLiteral("syncAccountHeroTitle"));
    ASSERT_NE(icon, nullptr);
    // Both on the card.
    const auto titleAt = [&] { return heroTitle->mapTo(icon->parentWidget(), QPoint()); };
    ASSERT_EQ(heroOf(640), 640);
    settle([&] { return icon->geometry().right() < titleAt().x() && icon->y() == titleAt().y(); });
    EXPECT_TRUE(page->heroHeaderIsRow());
    EXPECT_LT(icon->geometry().right(), titleAt().x());
    EXPECT_EQ(icon->y(), titleAt().y());
    ASSERT_EQ(heroOf(639), 639);
    settle([&] { return icon->geometry().bottom() < titleAt().y(); });
    EXPECT_FALSE(page->heroHeaderIsRow());
    EXPECT_LT(icon->geometry().bottom(), titleAt().y());
    testing::keepPictureToLookAt(*app_->window, QStringLiteral("quillory-sync-account-stacked.png"));
}

// Goes through the drawer three times in growing depth: with nobody signed in, cancelling the
// first question, and confirming both. The server's account record shows after each answer whether
// a request was made.
TEST_F(SyncAccountScreenTest, RequestingAccountDeletionAsksTwiceThenSignsThisDeviceOut)
{
    ASSERT_NE(workspace_, nullptr);
    testing::RecordedToasts toasts;
    // Nobody signed in: nothing to delete.
    requestAccountDeletionFromDrawer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains("Log in before requesting account deletion."); }, 5000));

    const QString email = QStringLiteral("ada@example.org");
    registerVerified(server_, email, kAccountPassword);
    // The login goes straight through the session manager, as the account page is not under test
    // here and is never opened.
    runToCompletion(accounts().sessions().login(email, kAccountPassword));
    // The id is kept because the later checks look the account up by it, whatever the request does
    // to the account's other data.
    const QString accountId = server_.accounts().accountByEmail(email)->accountId;

    // Cancelling the first question requests nothing.
    requestAccountDeletionFromDrawer();
    QDialog* intro = shownDialog(QStringLiteral("accountDeletionIntroDialog"));
    ASSERT_NE(intro, nullptr);
    QTest::mouseClick(intro->findChild<QPushButton*>(QStringLiteral("accountDeletionCancelButton")), Qt::LeftButton);
    // There is no signal for a request that is not made, so the event loop runs for a moment to
    // let a wrong one arrive before the check.
    QTest::qWait(50);
    EXPECT_FALSE(server_.accounts().accountById(accountId)->deletionRequestId.has_value());

    requestAccountDeletionFromDrawer();
    // The dialog is looked up again, since the earlier pointer belongs to the one that was
    // cancelled.
    intro = shownDialog(QStringLiteral("accountDeletionIntroDialog"));
    ASSERT_NE(intro, nullptr);
    QTest::mouseClick(intro->findChild<QPushButton*>(QStringLiteral("accountDeletionContinueButton")), Qt::LeftButton);
    QDialog* confirm = shownDialog(QStringLiteral("accountDeletionConfirmDialog"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->findChild<QPushButton*>(QStringLiteral("accountDeletionConfirmButton")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return toasts.contains("Account deletion requested. Sync access is disabled while the request is pending.");
        },
        10000))
        << toasts.messages().join(" | ").toStdString();
    EXPECT_TRUE(server_.accounts().accountById(accountId)->deletionRequestId.has_value());
    // Waited for on its own, because the session may end a little later than the toast is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !accounts().sessions().session(); }, 5000));
}

// Account deletion passes the same legal gate as every other cloud action: leaving the documents'
// page refuses it with one toast, accepting them there sends the acceptance and the questions follow.
TEST_F(SyncAccountScreenTest, RequestingAccountDeletionAsksForTheLegalTermsFirst)
{
    ASSERT_NE(workspace_, nullptr);
    const QString email = QStringLiteral("late@example.org");
    registerVerified(server_, email, kAccountPassword, false);
    // The login succeeds although the terms are still open; they are asked for only when the
    // deletion is requested.
    runToCompletion(accounts().sessions().login(email, kAccountPassword));
    const QString accountId = server_.accounts().accountByEmail(email)->accountId;
    // Counts the requests so far to one path. The log is read anew on each call, so the same
    // question can be asked before and after the acceptance.
    const auto requestsTo = [&](const QByteArray& path) {
        int count = 0;
        for (const auto& request : server_.http().requests()) {
            count += request.path() == path ? 1 : 0;
        }
        return count;
    };
    const auto shownLegalPage = [&] {
        return testing::waitForShownChild<LegalDocumentsScreen>(*app_->window, QStringLiteral("legalDocumentsScreen"));
    };

    testing::RecordedToasts toasts;
    requestAccountDeletionFromDrawer();
    QPointer<LegalDocumentsScreen> legal = shownLegalPage();
    ASSERT_NE(legal, nullptr);
    QTest::mouseClick(legal->findChild<QPushButton*>(QStringLiteral("legalDocumentsCloseButton")), Qt::LeftButton);
    const QString refused = QStringLiteral("Legal terms must be accepted before requesting account deletion.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains(refused); }, 10000))
        << toasts.messages().join(" | ").toStdString();
    EXPECT_EQ(toasts.toneOf(refused), AppToastTone::error);
    // Refusing the terms must end the request before its first question, and the count below shows
    // that no acceptance was sent either.
    EXPECT_EQ(app_->window->findChild<QDialog*>(QStringLiteral("accountDeletionIntroDialog")), nullptr);
    EXPECT_EQ(requestsTo("/api/legal/acceptance"), 0);

    requestAccountDeletionFromDrawer();
    ASSERT_TRUE(acceptLegalTerms(*app_->window));
    QDialog* intro = shownDialog(QStringLiteral("accountDeletionIntroDialog"));
    ASSERT_NE(intro, nullptr);
    // The acceptance has reached the server by the time the first question is shown, which is the
    // order the gate has to keep.
    EXPECT_EQ(requestsTo("/api/legal/acceptance"), 1);
    QTest::mouseClick(intro->findChild<QPushButton*>(QStringLiteral("accountDeletionCancelButton")), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_FALSE(server_.accounts().accountById(accountId)->deletionRequestId.has_value());
}

// The binding review ends for its caller once "Continue locally" closes it, as a user presses it.
TEST_F(SyncAccountScreenTest, TheBindingReviewEndsWhenContinueLocallyClosesIt)
{
    ASSERT_NE(workspace_, nullptr);
    QPointer<SyncAccountScreen> page = openFromDrawer();
    ASSERT_NE(page, nullptr);
    bool ended = false;
    // The page and the flag are handed over as parameters, not captured: the lambda itself is gone
    // after this statement while its coroutine is still suspended, and captures would go with it.
    // What the references point to lives in the test and outlasts the wait.
    auto reviewing = [](SyncAccountScreen& page, bool& ended) -> QCoro::Task<> {
        co_await page.openLibraryBindingResolution();
        ended = true;
    }(*page, ended);
    // The coroutine ran up to its first suspension when it was called, so the sheet can be waited
    // for without awaiting the task.
    QDialog* sheet = shownDialog(QStringLiteral("syncAccountLibraryResolutionDialog"));
    ASSERT_NE(sheet, nullptr);
    testing::clickFromEventLoop(sheet->findChild<QPushButton*>(QStringLiteral("syncAccountResolutionContinueButton")));
    // The flag is set only after the awaited call returns, so it tells that the caller got control
    // back and not merely that the sheet has closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    EXPECT_TRUE(page->isVisible()) << "the page behind the sheet stays";
}

// The page as the README shows it, in a light and a dark theme, its texts readable on both.
// scripts/screenshots.sh sets QUILLORY_SCREENSHOT_DIR to keep the pictures.
TEST_F(SyncAccountScreenTest, GrabsTheAccountPageInALightAndADarkTheme)
{
    ASSERT_NE(workspace_, nullptr);
    for (const AppThemeId theme : {AppThemeId::vibing, AppThemeId::neon}) {
        SCOPED_TRACE(static_cast<int>(theme));
        app_->app->scope().theme().selectTheme(theme);
        // Colours read while the theme is still changing would belong to neither theme, so its
        // arrival is waited for before the page is opened.
        ASSERT_TRUE(testing::waitForThemeArrival(app_->window.get()));
        QPointer<SyncAccountScreen> page = openFromDrawer();
        ASSERT_NE(page, nullptr);
        QTest::qWait(100);
        // The names are looked up as labels, so this also relies on the two pills being labels
        // themselves. The key is printed on failure, as the loop would otherwise not tell which
        // text was too faint.
        for (const char* key : {"syncAccountHeroTitle", "syncAccountPrimaryCardTitle", "syncAccountStatusCardTitle",
                                "syncAccountHeroPill", "syncAccountHeroLocalPill"}) {
            EXPECT_GE(
                testing::shownTextContrast(app_->window.get(), page->findChild<QLabel*>(QString::fromLatin1(key))), 4.5)
                << key;
        }
        // The chosen side of "Log in" / "Register" stands apart from the other, both labels readable
        // on their own fills (the segments' outlines left out).
        const auto* chosen = page->findChild<QPushButton*>(QStringLiteral("syncAccountModeLogin"));
        const auto* other = page->findChild<QPushButton*>(QStringLiteral("syncAccountModeRegister"));
        ASSERT_TRUE(chosen->isChecked());
        for (const QPushButton* segment : {chosen, other}) {
            // The segment is mapped into the window, since the grab is taken there, and 3 px are
            // cut from each side: one of 100 by 36 px is judged on its inner 94 by 30.
            const QRect inside =
                QRect(segment->mapTo(app_->window.get(), QPoint(0, 0)), segment->size()).adjusted(3, 3, -3, -3);
            EXPECT_GE(testing::shownTextContrast(app_->window->grab(inside).toImage()), 4.5)
                << segment->objectName().toStdString();
        }
        // Readable labels alone would not show which side is chosen, so the two fills must differ
        // as well.
        EXPECT_NE(testing::shownBackground(app_->window.get(), chosen),
                  testing::shownBackground(app_->window.get(), other));
        const QString suffix = theme == AppThemeId::vibing ? QStringLiteral("-light.png") : QStringLiteral("-dark.png");
        EXPECT_TRUE(
            testing::keepReadmePicture(app_->window->grab().toImage(), QStringLiteral("sync-account") + suffix));
        QTest::keyClick(page, Qt::Key_Escape);
        // The page has to be gone before the next theme is chosen, so that the next round opens a
        // new one from the drawer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 3000));
    }
}

} // namespace
} // namespace quillory
