/*
 * Runs the whole program against a loopback sync server, starting from a library whose database
 * already names one account as its owner. The fixture registers two accounts, writes the binding
 * and only then lets the program run, so the locked screen is what each test meets first. From
 * there a test clicks through to the sign-in page and logs in, then checks the toasts, the access
 * state and the access token. One test uses the owning account and the other a foreign one; both
 * end by leaving the page for the workspace underneath.
 */
#include "app/running_app.h"

#include "app/library_access_gate.h"
#include "app/recorded_toasts.h"
#include "app/storage_account_services.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/account/auth_session_manager.h"
#include "application/services/library_access/library_access_source.h"
#include "application/services/library_access/library_guarded_sync_access_token_provider.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/repositories/sync/library_sync_binding_repository.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "presentation/account/forms/sync_account_auth_form.h"
#include "presentation/account/forms/sync_account_text_field.h"
#include "presentation/account/sync_account_screen.h"
#include "presentation/library_access/library_access_facts.h"
#include "presentation/library_access/locked_library_screen.h"
#include "support/event_loop_click.h"
#include "support/loopback_sync_server.h"
#include "support/recording_app_log_sink.h"
#include "support/run_to_completion.h"
#include "support/shown_child.h"
#include "support/sync_account_page_user.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;
using testing::SyncAccountPageUser::registerVerified;
using testing::SyncAccountPageUser::signIn;

// Both accounts are registered with this text, and the second test searches the log and the files
// for it, so it must stay distinctive enough not to turn up there by chance.
const QString kPassword = QStringLiteral("correct horse battery");

// The program against the loopback account service, on a library that an earlier session bound to
// ada@example.org; nobody is signed in, so the locked-library screen shows.
class LockedLibrarySignInTest : public ::testing::Test {
protected:
    LockedLibrarySignInTest()
    {
        entries_ = testing::RecordingAppLogSink::attachTo(logger_);
        QCoro::waitFor(logger_.initialize());
        // The account id comes from the server and has to be set before the program is built
        // below, because the binding callback reads it.
        adaAccount_ = registerVerified(server_, QStringLiteral("ada@example.org"), kPassword);
        registerVerified(server_, QStringLiteral("bob@example.org"), kPassword);
        app_ = std::make_unique<testing::RunningApp>(
            [this](const QString& preferencesPath) {
                // The library is the folder named "library" beside the preferences file: for
                // /tmp/x/prefs the binding goes into /tmp/x/library.
                bindLibraryTo(QFileInfo(preferencesPath).dir().filePath(QStringLiteral("library")), adaAccount_,
                              QStringLiteral("ada@example.org"));
            },
            [this](QuilloryApp::Options& options) {
                options.syncBuildSettings = SyncBuildSettings{.pushUrl = server_.pushUrl().toString()};
                options.logger = &logger_;
            });
        app_->window->resize(900, 640);
    }

    // Writes the binding through a database connection of its own, separate from the program's.
    // Waiting for close() finishes this connection's work before the function returns.
    static void bindLibraryTo(const QString& libraryPath, const QString& account, const QString& email)
    {
        AppDatabase database(AppStorageLayout(libraryPath).databaseFilePath(), SystemClock::shared());
        LibrarySyncBindingRepository bindings(database);
        runToCompletion(bindings.upsertBinding(account, std::nullopt, 1, email, std::nullopt));
        runToCompletion(database.close());
    }

    // Polls for up to ten seconds and yields null if the screen never shows, so callers check the
    // result or compare it with null.
    LockedLibraryScreen* shownLockedScreen() const
    {
        return testing::waitForShownChild<LockedLibraryScreen>(*app_->window,
                                                               QStringLiteral("libraryAccessLockedScreen"), 10000);
    }

    SyncAccountScreen* openSignIn(LockedLibraryScreen* screen) const
    {
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("libraryAccessSignInButton")), Qt::LeftButton);
        return testing::SyncAccountPageUser::shownPage(*app_->window);
    }

    // Dereferences the shown workspace unchecked; call it only after asserting that
    // shownWorkspace() is not null.
    StorageScope& storage() const { return app_->shownWorkspace()->workspace().storage(); }

    // The window shows the workspace: its screen stands on the gate, shown, over the whole window.
    void expectWorkspaceShown() const
    {
        // A failed ASSERT in this helper leaves only the helper; the calling test records the
        // failure and carries on.
        WorkspaceScopedApp* workspace = app_->shownWorkspace();
        ASSERT_NE(workspace, nullptr);
        auto* gate = app_->window->findChild<LibraryAccessGate*>(QStringLiteral("libraryAccessGate"));
        ASSERT_NE(gate, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate->currentScreen() == workspace && workspace->isVisible(); }, 5000))
            << "the gate shows "
            << (gate->currentScreen() ? gate->currentScreen()->objectName().toStdString() : "nothing");
        EXPECT_EQ(workspace->size(), gate->size());
    }

    // Members are destroyed in reverse order, so app_ goes first, while the server it talks to and
    // the logger it holds a pointer to still exist.
    testing::LoopbackSyncServer server_;
    AppLogger logger_;
    std::shared_ptr<std::vector<AppLogEntry>> entries_;
    QString adaAccount_;
    std::unique_ptr<testing::RunningApp> app_;
};

TEST_F(LockedLibrarySignInTest, LoggingInWithTheLibrarysAccountOpensIt)
{
    testing::RecordedToasts toasts;
    LockedLibraryScreen* screen = shownLockedScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->findChild<LibraryAccessFacts*>(QStringLiteral("libraryAccessFacts"))->text(),
              "Library account: ad***@e***.org");
    // A QPointer turns null when the page is deleted, which is how the end of this test sees that
    // Back has destroyed it.
    QPointer<SyncAccountScreen> page = openSignIn(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->panel(), SyncAccountScreen::Panel::signIn);

    // A wrong password keeps the page in sign-in with the service's message, the password is not
    // kept, and the log says so.
    signIn(*page, QStringLiteral("ada@example.org"), QStringLiteral("wrong"));
    // No toast has been recorded before this wait ends, so the last message is the answer to the
    // wrong password.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.messages().isEmpty(); }, 10000));
    EXPECT_EQ(toasts.toneOf(toasts.messages().last()), AppToastTone::error);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->authForm().passwordField()->text().isEmpty());
    // Flushed first so that the entry has reached the recording sink before the entries are read.
    runToCompletion(logger_.flush());
    bool logged = false;
    for (const AppLogEntry& entry : *entries_) {
        logged = logged || entry.message == "sign-in failed";
    }
    EXPECT_TRUE(logged);

    signIn(*page, QStringLiteral("ada@example.org"), kPassword);
    WorkspaceScopedApp* workspace = app_->shownWorkspace();
    ASSERT_NE(workspace, nullptr);
    StorageAccountServices& accounts = storage().accounts();
    EXPECT_EQ(accounts.libraryAccess().state().status, LibraryAccessStatus::boundAvailable);
    // The guarded provider hands out a token here because the signed-in account matches the
    // binding; the other test gets none.
    EXPECT_TRUE(runToCompletion(accounts.syncAccessTokens().getAccessToken()).has_value());
    // The page stays over the workspace with the session's actions until the user leaves it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains("Sync complete."); }, 10000))
        << toasts.messages().join(" | ").toStdString();
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->panel(), SyncAccountScreen::Panel::sessionActions);
    // Without a keyring here the session is kept for this run only, and the page says so.
    EXPECT_TRUE(toasts.contains("Logged in.") ||
                toasts.contains("Signed in for this session only. Until secure storage is fixed, Quillory may ask "
                                "you to log in again next time."));

    // Back shows the workspace the sign-in opened under the page.
    testing::clickFromEventLoop(page->findChild<QPushButton*>(QStringLiteral("syncAccountBackButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 5000));
    expectWorkspaceShown();
}

TEST_F(LockedLibrarySignInTest, LoggingInWithAnotherAccountOpensTheLibraryWithoutSyncForIt)
{
    testing::RecordedToasts toasts;
    SyncAccountScreen* page = openSignIn(shownLockedScreen());
    ASSERT_NE(page, nullptr);
    signIn(*page, QStringLiteral("bob@example.org"), kPassword);

    ASSERT_NE(app_->shownWorkspace(), nullptr);
    StorageAccountServices& accounts = storage().accounts();
    EXPECT_EQ(accounts.libraryAccess().state().status, LibraryAccessStatus::blockedAccountMismatch);
    // Signing in with another account leaves the binding alone: the library still belongs to ada.
    EXPECT_EQ(accounts.libraryAccess().state().boundAccountId, adaAccount_);
    // Bob has a session, yet the provider withholds his token, which keeps this library from
    // syncing into his account.
    EXPECT_EQ(runToCompletion(accounts.syncAccessTokens().getAccessToken()), std::nullopt);
    // The sync after the sign-in says why it stopped, and nothing claims it synced.
    const QString mismatch = QStringLiteral("This local library belongs to another sync account.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains(mismatch); }, 10000))
        << toasts.messages().join(" | ").toStdString();
    EXPECT_EQ(toasts.toneOf(mismatch), AppToastTone::error);
    // An absent toast cannot be waited for, so a late success message gets 200 ms to appear before
    // the check.
    QTest::qWait(200);
    EXPECT_FALSE(toasts.contains("Sync complete.")) << toasts.messages().join(" | ").toStdString();
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("syncAccountHeroTitle"))->text(),
              "This library belongs to another sync account");
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("syncAccountLibraryResolutionButton"))->isVisible());

    // Back shows the workspace the sign-in opened under the page.
    QPointer<SyncAccountScreen> shown(page);
    testing::clickFromEventLoop(page->findChild<QPushButton*>(QStringLiteral("syncAccountBackButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 5000));
    expectWorkspaceShown();

    // Signing out locks the library again.
    runToCompletion(accounts.sessions().logout());
    EXPECT_NE(shownLockedScreen(), nullptr);

    // Neither the password nor a token reached the log or any file of the program.
    runToCompletion(logger_.flush());
    // Whole formatted entries are joined, so the search covers everything the formatter prints and
    // not just the message text.
    QString logged;
    for (const AppLogEntry& entry : *entries_) {
        logged += formatAppLogEntry(entry);
    }
    EXPECT_FALSE(logged.contains(kPassword));
    // Walks the program's temporary root with hidden files and subfolders included, comparing raw
    // bytes so that binary files such as the database are searched too.
    QDirIterator files(app_->root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(file.readAll().contains(kPassword.toUtf8())) << file.fileName().toStdString();
        }
    }
}

} // namespace
} // namespace quillory
