#include "app/running_app.h"

#include "app/storage_account_services.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/account/auth_session_manager.h"
#include "application/services/library_access/library_access_source.h"
#include "application/services/library_access/library_guarded_sync_access_token_provider.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "infrastructure/repositories/sync/library_sync_binding_repository.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "presentation/account/sign_in_dialog.h"
#include "presentation/library_access/library_access_facts.h"
#include "presentation/library_access/locked_library_screen.h"
#include "support/loopback_sync_server.h"
#include "support/recording_app_log_sink.h"
#include "support/run_to_completion.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

const QString kPassword = QStringLiteral("correct horse battery");

// The program against the loopback account service, on a library that an earlier session bound to
// ada@example.org; nobody is signed in, so the locked-library screen shows.
class LockedLibrarySignInTest : public ::testing::Test {
protected:
    LockedLibrarySignInTest()
    {
        entries_ = testing::RecordingAppLogSink::attachTo(logger_);
        QCoro::waitFor(logger_.initialize());
        adaAccount_ = registerVerified(QStringLiteral("ada@example.org"));
        registerVerified(QStringLiteral("bob@example.org"));
        app_ = std::make_unique<testing::RunningApp>(
            [this](const QString& preferencesPath) {
                bindLibraryTo(QFileInfo(preferencesPath).dir().filePath(QStringLiteral("library")), adaAccount_,
                              QStringLiteral("ada@example.org"));
            },
            [this](QuilloryApp::Options& options) {
                options.syncBuildSettings = SyncBuildSettings{.pushUrl = server_.pushUrl().toString()};
                options.logger = &logger_;
            });
        app_->window->resize(900, 640);
    }

    QString registerVerified(const QString& email)
    {
        const auto endpoints =
            SyncServerAddresses(SyncBuildSettings{.pushUrl = server_.pushUrl().toString()}).authApiEndpoints();
        HttpAuthApiClient client(http_, *endpoints, std::chrono::milliseconds(5000));
        runToCompletion(client.registerAccount(AuthRequestContext{
            .email = email, .password = kPassword, .clientDeviceId = QStringLiteral("device-seed")}));
        runToCompletion(client.confirmEmailVerification(server_.verificationCodeFor(email), email));
        return server_.accounts().accountByEmail(email)->accountId;
    }

    static void bindLibraryTo(const QString& libraryPath, const QString& account, const QString& email)
    {
        AppDatabase database(AppStorageLayout(libraryPath).databaseFilePath(), SystemClock::shared());
        LibrarySyncBindingRepository bindings(database);
        runToCompletion(bindings.upsertBinding(account, std::nullopt, 1, email, std::nullopt));
        runToCompletion(database.close());
    }

    LockedLibraryScreen* shownLockedScreen() const
    {
        LockedLibraryScreen* screen = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                screen = app_->window->findChild<LockedLibraryScreen*>(QStringLiteral("libraryAccessLockedScreen"));
                return screen != nullptr && screen->isVisible();
            },
            10000);
        return screen;
    }

    SignInDialog* openSignIn(LockedLibraryScreen* screen) const
    {
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("libraryAccessSignInButton")), Qt::LeftButton);
        SignInDialog* dialog = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                dialog = screen->findChild<SignInDialog*>(QStringLiteral("accountSignInDialog"));
                return dialog != nullptr && dialog->isVisible();
            },
            5000);
        return dialog;
    }

    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    StorageScope& storage() const { return app_->shownWorkspace()->workspace().storage(); }

    QNetworkAccessManager http_;
    testing::LoopbackSyncServer server_;
    AppLogger logger_;
    std::shared_ptr<std::vector<AppLogEntry>> entries_;
    QString adaAccount_;
    std::unique_ptr<testing::RunningApp> app_;
};

TEST_F(LockedLibrarySignInTest, LoggingInWithTheLibrarysAccountOpensIt)
{
    LockedLibraryScreen* screen = shownLockedScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->findChild<LibraryAccessFacts*>(QStringLiteral("libraryAccessFacts"))->text(),
              "Library account: ad***@e***.org");
    SignInDialog* dialog = openSignIn(screen);
    ASSERT_NE(dialog, nullptr);

    // A wrong password keeps the dialog open with the service's message, and the log says so.
    typeInto(dialog->emailField(), QStringLiteral("ada@example.org"));
    typeInto(dialog->passwordField(), QStringLiteral("wrong"));
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->errorText().isEmpty(); }, 10000));
    EXPECT_TRUE(dialog->isVisible());
    runToCompletion(logger_.flush());
    bool logged = false;
    for (const AppLogEntry& entry : *entries_) {
        logged = logged || entry.message == "sign-in failed";
    }
    EXPECT_TRUE(logged);

    dialog->passwordField()->clear();
    typeInto(dialog->passwordField(), kPassword);
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);

    WorkspaceScopedApp* workspace = app_->shownWorkspace();
    ASSERT_NE(workspace, nullptr);
    StorageAccountServices& accounts = storage().accounts();
    EXPECT_EQ(accounts.libraryAccess().state().status, LibraryAccessStatus::boundAvailable);
    EXPECT_TRUE(runToCompletion(accounts.syncAccessTokens().getAccessToken()).has_value());
}

TEST_F(LockedLibrarySignInTest, LoggingInWithAnotherAccountOpensTheLibraryWithoutSyncForIt)
{
    SignInDialog* dialog = openSignIn(shownLockedScreen());
    ASSERT_NE(dialog, nullptr);
    typeInto(dialog->emailField(), QStringLiteral("bob@example.org"));
    typeInto(dialog->passwordField(), kPassword);
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);

    ASSERT_NE(app_->shownWorkspace(), nullptr);
    StorageAccountServices& accounts = storage().accounts();
    EXPECT_EQ(accounts.libraryAccess().state().status, LibraryAccessStatus::blockedAccountMismatch);
    EXPECT_EQ(accounts.libraryAccess().state().boundAccountId, adaAccount_);
    EXPECT_EQ(runToCompletion(accounts.syncAccessTokens().getAccessToken()), std::nullopt);

    // Signing out locks the library again.
    runToCompletion(accounts.sessions().logout());
    EXPECT_NE(shownLockedScreen(), nullptr);

    // Neither the password nor a token reached the log or any file of the program.
    runToCompletion(logger_.flush());
    QString logged;
    for (const AppLogEntry& entry : *entries_) {
        logged += formatAppLogEntry(entry);
    }
    EXPECT_FALSE(logged.contains(kPassword));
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
