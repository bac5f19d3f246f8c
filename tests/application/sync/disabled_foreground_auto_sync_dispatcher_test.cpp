/*
 * Checks that the disabled dispatcher's flush is already finished when the call returns, with no
 * turn of the event loop, and that isDisabled tells it from another implementation of the same
 * interface.
 */
#include "application/services/sync/disabled_foreground_auto_sync_dispatcher.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

class StubDispatcher final : public ForegroundAutoSyncDispatcher {
public:
    QCoro::Task<void> flushNowIfNeeded() override { co_return; }
    void dispose() override {}
};

TEST(DisabledForegroundAutoSyncDispatcherTest, CompletesAtOnceAndIsRecognised)
{
    DisabledForegroundAutoSyncDispatcher disabled;
    const QCoro::Task<void> flush = disabled.flushNowIfNeeded();
    EXPECT_TRUE(flush.isReady());

    EXPECT_TRUE(DisabledForegroundAutoSyncDispatcher::isDisabled(disabled));
    EXPECT_FALSE(DisabledForegroundAutoSyncDispatcher::isDisabled(StubDispatcher()));
}

} // namespace
} // namespace quillory
