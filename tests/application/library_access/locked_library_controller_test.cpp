/*
 * Exercises the discarding of a locked library, where the controller runs a wipe callback, then
 * asks the access source to recheck, and reports an outcome. A scripted access source and an
 * injected wipe let each of the two steps fail or be held back on its own. Log entries are
 * recorded, because a failed recheck shows up in the log and in recheckError() and not in the
 * returned error.
 */
#include "application/services/library_access/locked_library_controller.h"

#include "application/services/library_access/library_access_source.h"
#include "core/quillory_error.h"
#include "core/utils/async_gate.h"
#include "support/recording_app_log_sink.h"
#include "support/run_to_completion.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

// A library bound to an account nobody is signed in to, until a recheck finds it unbound.
class LockedAccess final : public LibraryAccessSource {
public:
    const LibraryAccessState& state() const override { return state_; }
    QCoro::Task<> recheck() override
    {
        // Counted before the throw, so a failing recheck still shows up as one call.
        ++rechecks;
        if (recheckFailure) {
            // Since this is a coroutine, the exception is stored in the task and surfaces where
            // the controller awaits it.
            throw StateError(*recheckFailure);
        }
        // The state is replaced before the signal goes out, so listeners that read state() see the
        // new one.
        state_ = LibraryAccessState{.status = LibraryAccessStatus::unboundAvailable};
        emit changed();
        co_return;
    }

    LibraryAccessState state_{.status = LibraryAccessStatus::lockedSignedOut,
                              .boundAccountId = QStringLiteral("account-1"),
                              .boundUserEmail = QStringLiteral("jonathan@example.org")};
    std::optional<QString> recheckFailure;
    int rechecks = 0;
};

class LockedLibraryControllerTest : public ::testing::Test {
protected:
    LockedLibraryControllerTest()
    {
        entries_ = testing::RecordingAppLogSink::attachTo(logger_);
        QCoro::waitFor(logger_.initialize());
        // Drops whatever was logged during start-up, so that the tests count only their own
        // entries.
        entries_->clear();
    }

    std::unique_ptr<LockedLibraryController> controller(std::optional<QString> wipeFailure)
    {
        // The callback lives on in the controller after this function returns, so it captures
        // wipeFailure by value. Its co_return makes it a coroutine although it awaits nothing.
        return std::make_unique<LockedLibraryController>(
            access_,
            [wipeFailure]() -> QCoro::Task<> {
                if (wipeFailure) {
                    throw StateError(*wipeFailure);
                }
                co_return;
            },
            logger_);
    }

    AppLogger logger_;
    std::shared_ptr<std::vector<AppLogEntry>> entries_;
    LockedAccess access_;
};

// A refused wipe ends the attempt: its message is returned, no recheck follows and nothing is
// logged. A failed recheck leaves the outcome at discarded with an empty error.
TEST_F(LockedLibraryControllerTest, DiscardOutcomesByWhatFails)
{
    struct Case {
        const char* name;
        std::optional<QString> wipeFailure;
        std::optional<QString> recheckFailure;
        bool discarded;
        QString error;
        int rechecks;
        std::optional<QString> recheckError;
        size_t logLines;
    };
    const Case cases[] = {
        {"both succeed", std::nullopt, std::nullopt, true, "", 1, std::nullopt, 0},
        // The wipe is what the user asked for: it counts even when the recheck then fails.
        {"recheck fails", std::nullopt, "binding unreadable", true, "", 1, "binding unreadable", 1},
        {"wipe refused", "Whole local library wipe is blocked while restore/reset phase IMPORT_STARTED is active.",
         std::nullopt, false, "Whole local library wipe is blocked while restore/reset phase IMPORT_STARTED is active.",
         0, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The access source is shared by the cases, so its counter, its failure and the log are
        // set anew for each.
        access_.rechecks = 0;
        access_.recheckFailure = c.recheckFailure;
        entries_->clear();
        const auto owned = controller(c.wipeFailure);
        LockedLibraryController& locked = *owned;
        int changes = 0;
        QObject::connect(&locked, &LockedLibraryController::changed, [&] { ++changes; });

        const auto outcome = runToCompletion(locked.discardLocalLibrary());

        EXPECT_EQ(outcome.discarded, c.discarded);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(access_.rechecks, c.rechecks);
        EXPECT_EQ(locked.recheckError(), c.recheckError);
        EXPECT_FALSE(locked.isDiscarding());
        EXPECT_EQ(changes, 2) << "once on starting, once on finishing";
        ASSERT_EQ(entries_->size(), c.logLines);
        if (c.logLines > 0) {
            EXPECT_EQ(entries_->front().level, AppLogLevel::error);
            EXPECT_EQ(entries_->front().category, "storage");
        }
    }
}

TEST_F(LockedLibraryControllerTest, IsDiscardingWhileTheWipeRunsAndASecondRequestIsIgnored)
{
    // The gate holds the first wipe open for as long as the test needs to look at the state in
    // between.
    const auto wipeMayFinish = AsyncGate::create();
    int wipes = 0;
    LockedLibraryController locked(
        access_,
        [&wipes, wipeMayFinish]() -> QCoro::Task<> {
            ++wipes;
            co_await wipeMayFinish->wait();
        },
        logger_);

    // The task runs up to the closed gate as soon as it is called, so isDiscarding() is already
    // true without awaiting it.
    QCoro::Task<LockedLibraryController::DiscardOutcome> first = locked.discardLocalLibrary();
    EXPECT_TRUE(locked.isDiscarding());
    // This must finish while the first wipe still hangs. A request that queued behind it would
    // never return, as the gate opens only afterwards.
    const auto second = runToCompletion(locked.discardLocalLibrary());
    EXPECT_FALSE(second.discarded);
    EXPECT_EQ(wipes, 1);

    wipeMayFinish->open();
    EXPECT_TRUE(runToCompletion(std::move(first)).discarded);
    EXPECT_FALSE(locked.isDiscarding());
    EXPECT_EQ(access_.state().status, LibraryAccessStatus::unboundAvailable);
}

} // namespace
} // namespace quillory
