#include "app/running_app.h"

#include "app/app_home.h"
#include "app/quillory_app.h"
#include "app/quillory_app_shell.h"
#include "app/storage_scope.h"
#include "app/storage_scoped_app.h"
#include "app/workspace_scoped_app.h"
#include "application/services/library_access/library_access_source.h"
#include "application/services/sync/local_restore_reset_marker_store.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "presentation/account/sync_account_screen.h"
#include "presentation/app_shell/app_bootstrap_error_screen.h"
#include "presentation/library_access/library_access_facts.h"
#include "presentation/library_access/locked_library_screen.h"
#include "presentation/library_access/reset_local_library_dialog.h"
#include "presentation/toast/app_toast_controller.h"
#include "support/kept_pictures.h"
#include "support/run_to_completion.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// A library bound to jonathan@example.org with nobody signed in; once the local library has been
// discarded (its binding rows gone), a recheck finds it unbound.
class LockedTestAccess final : public LibraryAccessSource {
public:
    const LibraryAccessState& state() const override { return state_; }
    QCoro::Task<> recheck() override
    {
        ++rechecks;
        // The new state is stored before changed() is emitted, because a listener that calls
        // state() from its slot must already see unboundAvailable. The old account id and e-mail
        // go with the replaced value.
        state_ = LibraryAccessState{.status = LibraryAccessStatus::unboundAvailable};
        emit changed();
        co_return;
    }

    LibraryAccessState state_{.status = LibraryAccessStatus::lockedSignedOut,
                              .boundAccountId = QStringLiteral("account-1"),
                              .boundUserEmail = QStringLiteral("jonathan@example.org")};
    // Counts calls of recheck(): 1 after a discard that went through, 0 after a cancelled or
    // refused one.
    int rechecks = 0;
};

class LockedLibraryScreenTest : public ::testing::Test {
protected:
    LockedLibraryScreenTest()
        : app_({}, [this](QuilloryApp::Options& options) {
            // The lambda captures the fixture and stores into access_, so the fixture must outlive
            // the app's use of the factory.
            options.libraryAccessFactory = [this] {
                auto access = std::make_unique<LockedTestAccess>();
                // The plain pointer is taken before ownership leaves with the return value. From
                // then on the app owns the object, and access_ is valid just as long as the app
                // keeps it.
                access_ = access.get();
                return access;
            };
        })
    {
        // A fixed size keeps the checks of the card's width, its centre and the scroll bars
        // independent of the default window size.
        app_.window->resize(900, 640);
    }

    // Polls for up to 10 seconds and ignores whether the wait succeeded. After a timeout the
    // result is null, or a screen that exists but is still hidden, so a non-null answer alone does
    // not prove visibility.
    LockedLibraryScreen* shownLockedScreen() const
    {
        LockedLibraryScreen* screen = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                screen = app_.window->findChild<LockedLibraryScreen*>(QStringLiteral("libraryAccessLockedScreen"));
                return screen != nullptr && screen->isVisible();
            },
            10000);
        return screen;
    }

    // Answers null when no descendant has both the type and the name; callers that dereference the
    // result at once rely on the widget being there.
    template <typename T> T* child(QWidget* parent, const char* name) const
    {
        return parent->findChild<T*>(QString::fromLatin1(name));
    }

    ResetLocalLibraryDialog* openDialog(LockedLibraryScreen* screen) const
    {
        QTest::mouseClick(child<QPushButton>(screen, "libraryAccessResetLocalLibraryButton"), Qt::LeftButton);
        // The condition assigns the dialog on each poll, so the pointer returned is the one seen
        // last. It is null if no dialog appeared within 5 seconds.
        ResetLocalLibraryDialog* dialog = nullptr;
        (void)QTest::qWaitFor([&] { return (dialog = screen->resetDialog()) != nullptr && dialog->isVisible(); }, 5000);
        return dialog;
    }

    qint64 scalar(const QString& sql) const
    {
        const auto read = [sql](SqliteConnection& connection) {
            // The query must yield a row holding an integer: the result is dereferenced unchecked,
            // and std::get throws for another type. COUNT(*) satisfies both, even on an empty
            // table, where it gives 0.
            return std::get<qint64>(*connection.queryScalar(sql));
        };
        // While the program runs its connection holds the file exclusively, so the read goes through it.
        StorageScopedApp* storage = app_.app->shell().home().storageScopedApp();
        // The order matters: the scope is asked for its database only once the storage exists and
        // has settled. If a check fails, the file is opened directly below.
        if (storage != nullptr && storage->isSettled() && !storage->scope().database().connection().isClosed()) {
            return testing::runToCompletion(storage->scope().database().read<qint64>(read));
        }
        AppDatabase database(QDir(app_.libraryPath()).filePath(QStringLiteral("data.sqlite")), SystemClock::shared());
        const qint64 value = testing::runToCompletion(database.read<qint64>(read));
        // Closed before returning, so that this short-lived connection does not stay on the file
        // when the app or a later call opens it.
        testing::runToCompletion(database.close());
        return value;
    }

    LockedTestAccess* access_ = nullptr;
    testing::RunningApp app_;
};

TEST_F(LockedLibraryScreenTest, NamesTheAccountMaskedAndOffersBothWaysOut)
{
    LockedLibraryScreen* screen = shownLockedScreen();
    ASSERT_NE(screen, nullptr);
    // The lock must keep the workspace from being built at all, not merely cover it.
    EXPECT_EQ(app_.window->findChild<WorkspaceScopedApp*>(), nullptr);

    auto* facts = child<LibraryAccessFacts>(screen, "libraryAccessFacts");
    ASSERT_NE(facts, nullptr);
    // Two letters of "jonathan" and one of "example" remain, each followed by three stars, while
    // the ending ".org" stays whole.
    EXPECT_EQ(facts->text(), "Library account: jo***@e***.org");
    EXPECT_TRUE(facts->isVisible());
    auto* signIn = child<QPushButton>(screen, "libraryAccessSignInButton");
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(signIn->text(), "Log in to open library");
    EXPECT_EQ(child<QPushButton>(screen, "libraryAccessResetLocalLibraryButton")->text(), "Discard local library");
    auto* card = child<QWidget>(screen, "libraryAccessLockedCard");
    EXPECT_LE(card->width(), LockedLibraryScreen::maxCardWidth);
    // The tolerance is in pixels: on a screen 900 wide, the card's centre may lie from 420 to 480.
    EXPECT_NEAR(card->geometry().center().x(), screen->width() / 2, 30) << "the card stands in the middle";
    // Let the first layout pass settle before the picture is taken.
    QTest::qWait(100);
    testing::keepPictureToLookAt(*app_.window, QStringLiteral("quillory-locked-library.png"));
    // The card fits the window: nothing scrolls.
    auto* scroll = child<QScrollArea>(screen, "libraryAccessLockedScroll");
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());

    // The button opens the account page in sign-in mode; its back button leaves it.
    QTest::mouseClick(signIn, Qt::LeftButton);
    // QPointer turns null when the page is destroyed, so the isNull() wait below proves that going
    // back deletes the page rather than hiding it.
    QPointer<SyncAccountScreen> page = app_.window->findChild<SyncAccountScreen*>(QStringLiteral("syncAccountScreen"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->isVisible(); }, 5000));
    EXPECT_EQ(page->mode(), SyncAccountFormMode::login);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("syncAccountBackButton")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 5000));
}

TEST_F(LockedLibraryScreenTest, CancellingTheDialogChangesNothing)
{
    LockedLibraryScreen* screen = shownLockedScreen();
    ASSERT_NE(screen, nullptr);

    // The first pass uses the cancel button, the second Escape. Opening the dialog again in the
    // second pass also shows that cancelling leaves the discard button working.
    for (bool byEscape : {false, true}) {
        ResetLocalLibraryDialog* dialog = openDialog(screen);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "libraryAccessResetLocalLibraryDialog");
        EXPECT_EQ(dialog->windowTitle(), "Discard local library?");
        if (byEscape) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        }
        // The next pass must not start while the old dialog is registered, or openDialog() could
        // hand back the one being closed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->resetDialog() == nullptr; }, 5000));
    }

    // Gives a recheck that was wrongly queued by cancelling time to run before the counter is
    // read.
    QTest::qWait(50);
    EXPECT_EQ(access_->rechecks, 0);
    EXPECT_EQ(shownLockedScreen(), screen);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM projects"), 1);
}

TEST_F(LockedLibraryScreenTest, DiscardingWipesTheLibraryToastsAndOpensTheWorkspace)
{
    LockedLibraryScreen* screen = shownLockedScreen();
    ASSERT_NE(screen, nullptr);

    ResetLocalLibraryDialog* dialog = openDialog(screen);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // There may be no toast yet, so the optional is tested before its message is read.
            const auto& toast = AppToastController::instance().current();
            return toast && toast->message == "Discarded the local library from this device.";
        },
        10000));
    EXPECT_EQ(AppToastController::instance().current()->tone, AppToastTone::success);
    // This single recheck is what moves the access to unboundAvailable, and with it the window
    // from the locked screen to the workspace.
    EXPECT_EQ(access_->rechecks, 1);
    ASSERT_NE(app_.shownWorkspace(), nullptr);
    EXPECT_EQ(app_.window->findChild<LockedLibraryScreen*>(), nullptr);
    // The wipe must not leave the projects table bare: the row with this id is there exactly once
    // afterwards.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM projects WHERE id = 'project_no_project'"), 1);
}

TEST_F(LockedLibraryScreenTest, TheGateFollowsEveryChangeOfTheLibrarysAccess)
{
    ASSERT_NE(shownLockedScreen(), nullptr);
    const auto become = [this](LibraryAccessState state) {
        // The same order as in recheck(): state first, then the signal, so listeners never read
        // the previous state.
        access_->state_ = std::move(state);
        emit access_->changed();
    };

    // Signed in elsewhere with another account: the workspace opens (it shows the account banner).
    become({.status = LibraryAccessStatus::blockedAccountMismatch});
    WorkspaceScopedApp* workspace = app_.shownWorkspace();
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(app_.window->findChild<LockedLibraryScreen*>(), nullptr);

    // Signed out again: the workspace and its scope go, the locked screen comes back.
    const QPointer<WorkspaceScopedApp> gone(workspace);
    become({.status = LibraryAccessStatus::lockedSignedOut, .boundUserEmail = std::nullopt});
    LockedLibraryScreen* screen = shownLockedScreen();
    ASSERT_NE(screen, nullptr);
    // The old workspace has been deleted by the time the locked screen is visible, so nothing of
    // it lingers behind the lock.
    EXPECT_TRUE(gone.isNull());
    // Without a bound e-mail the facts box shows nothing.
    auto* facts = child<LibraryAccessFacts>(screen, "libraryAccessFacts");
    ASSERT_NE(facts, nullptr);
    EXPECT_FALSE(facts->isVisible());
    // The text is an optional, and this expects it to be absent, which differs from an empty
    // string.
    EXPECT_EQ(facts->text(), std::nullopt);

    // An access that cannot be determined shows the storage error screen with its error.
    become({.status = LibraryAccessStatus::unavailable, .error = QStringLiteral("The binding could not be read.")});
    AppBootstrapErrorScreen* error = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (error = app_.window->findChild<AppBootstrapErrorScreen*>()) != nullptr && error->isVisible(); },
        5000));
    EXPECT_EQ(error->errorText(), "The binding could not be read.");

    // The error screen is not final: a later usable state still leads to the workspace.
    become({.status = LibraryAccessStatus::unboundAvailable});
    EXPECT_NE(app_.shownWorkspace(), nullptr);
}

TEST_F(LockedLibraryScreenTest, ARefusedDiscardToastsWhyAndLeavesTheScreenUsable)
{
    LockedLibraryScreen* screen = shownLockedScreen();
    ASSERT_NE(screen, nullptr);
    // A backup import has begun replacing the library.
    const AppStorageLayout layout(app_.libraryPath());
    // The marker is on disk before the dialog opens, so the discard meets it. Its importStarted
    // phase comes back as IMPORT_STARTED in the message expected below.
    LocalRestoreResetMarkerStore::writeBlocking(layout.restoreResetMarkerFilePath(),
                                                RestoreResetMarker{.restoreResetRequired = true,
                                                                   .clientRestoreId = QStringLiteral("restore-1"),
                                                                   .phase = RestoreResetMarker::importStarted});

    ResetLocalLibraryDialog* dialog = openDialog(screen);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto& toast = AppToastController::instance().current();
            return toast && toast->tone == AppToastTone::error;
        },
        10000));
    EXPECT_EQ(AppToastController::instance().current()->message,
              "Unable to discard the local library: Whole local library wipe is blocked while restore/reset phase "
              "IMPORT_STARTED is active.");
    // A refused discard stops before the recheck, so the access stays lockedSignedOut and the gate
    // has no reason to switch screens.
    EXPECT_EQ(access_->rechecks, 0);
    // Comparing pointers shows that the very same screen survived, not a rebuilt one.
    EXPECT_EQ(shownLockedScreen(), screen);
    EXPECT_TRUE(child<QPushButton>(screen, "libraryAccessResetLocalLibraryButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(screen, "libraryAccessSignInButton")->isEnabled());
    // Removed while the app is still running, so that the marker does not remain in the library
    // folder during the fixture's teardown.
    QFile::remove(layout.restoreResetMarkerFilePath());
}

} // namespace
} // namespace quillory
