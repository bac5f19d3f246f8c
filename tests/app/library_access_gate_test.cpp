/*
 * Checks that the sync push address of a build decides what the gate shows: a workspace, or the
 * storage error screen along with one logged error. The fixture holds one library, logger and
 * storage scope, which all cases share. Each case puts its address into the storage scope's
 * accounts first and builds a new gate after that, then waits for either outcome and compares the
 * screen and the recorded log entries with what it expects.
 */
#include "app/library_access_gate.h"

#include "app/application_scope.h"
#include "app/storage_account_services.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "application/services/window_placement/window_mode_geometry_coordinator.h"
#include "core/id_generator.h"
#include "core/utils/app_logger.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "presentation/app_shell/app_bootstrap_error_screen.h"
#include "support/manual_timer_factory.h"
#include "support/recording_app_log_sink.h"
#include "support/test_library_database.h"

#include <QTemporaryDir>

#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The gate over a storage scope of a library that opened, with the sync settings of a build.
class LibraryAccessGateTest : public ::testing::Test {
protected:
    LibraryAccessGateTest()
    {
        entries_ = testing::RecordingAppLogSink::attachTo(logger_);
        QCoro::waitFor(logger_.initialize());
    }
    // A destructor's body runs before its members are destroyed, so the logger finishes closing
    // while the scopes built with it still exist.
    ~LibraryAccessGateTest() override { QCoro::waitFor(logger_.close()); }

    std::vector<AppLogEntry> errors() const
    {
        std::vector<AppLogEntry> found;
        for (const auto& entry : *entries_) {
            if (entry.level == AppLogLevel::error) {
                found.push_back(entry);
            }
        }
        return found;
    }

    // Members are built from top to bottom and destroyed in reverse, and the later ones take the
    // earlier ones in their initializers: storage_ needs library_, timers_, logger_, application_
    // and ids_. Keep this order.
    testing::TestLibraryDatabase library_;
    testing::ManualTimerFactory timers_{library_.clock()};
    AppLogger logger_;
    std::shared_ptr<std::vector<AppLogEntry>> entries_;
    QTemporaryDir preferencesDir_;
    ApplicationScope application_{
        std::make_unique<JsonFilePreferenceStore>(preferencesDir_.filePath(QStringLiteral("preferences.json"))),
        nullptr,
        [] { return PlatformBrightness::light; },
        logger_,
        library_.clock(),
        timers_};
    IdGenerator ids_;
    StorageScope storage_{ids_,
                          AppStorageLayout(library_.rootPath()),
                          library_.database(),
                          library_.clock(),
                          timers_,
                          application_.preferences(),
                          logger_};
};

TEST_F(LibraryAccessGateTest, TheBuildsSyncAddressReachesTheWorkspaceOrStopsItWithTheStorageError)
{
    struct Case {
        const char* name;
        QString push;
        // Whether the workspace opens; otherwise the storage error screen shows `error`.
        bool opens;
        QString error;
    };
    // The spaces around the loopback address belong to the case: they must not stop the workspace
    // from opening.
    const Case cases[] = {
        {"no sync", "", true, ""},
        {"loopback", " http://127.0.0.1:9/api/v1/sync/push ", true, ""},
        {"not http", "ftp://h/sync/push", false, "QUILLORY_SYNC_PUSH_URL must be an absolute http(s) URL."},
        {"credentials", "https://u:s3cr3t@h/sync/push", false,
         "QUILLORY_SYNC_PUSH_URL must not carry user information."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the last case would also count the error logged by the one before it, two
        // entries instead of one.
        entries_->clear();
        storage_.accounts().replaceAddresses(SyncServerAddresses(SyncBuildSettings{.pushUrl = c.push}));

        auto gate = std::make_unique<LibraryAccessGate>(application_, storage_, 0);
        // The library's access is worked out first (the session and the binding are read).
        (void)QTest::qWaitFor(
            [&] {
                // Either outcome ends the wait. After a timeout both are null, so the ASSERT in
                // either branch below fails, which is why the wait's own result is dropped.
                return gate->workspace() != nullptr ||
                       qobject_cast<AppBootstrapErrorScreen*>(gate->currentScreen()) != nullptr;
            },
            10000);

        if (c.opens) {
            ASSERT_NE(gate->workspace(), nullptr);
            EXPECT_TRUE(errors().empty());
        } else {
            EXPECT_EQ(gate->workspace(), nullptr);
            auto* screen = qobject_cast<AppBootstrapErrorScreen*>(gate->currentScreen());
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->errorText(), c.error);
            const auto logged = errors();
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged.front().error, c.error);
            // Looks at the whole formatted entry, since the password could show outside the error
            // field. Only the last case has one in its address.
            EXPECT_FALSE(formatAppLogEntry(logged.front()).contains("s3cr3t"));
        }
        gate.reset();
    }
}

} // namespace
} // namespace quillory
