/*
 * Checks the per-dialog count of files being imported while the operations that copy them are
 * still running. Each operation waits on a gate, so the test decides when it ends and can read the
 * count in between. A signal spy counts the change notifications alongside.
 */
#include "application/services/attachments/attachment_import_activity.h"

#include "core/quillory_error.h"
#include "core/utils/async_gate.h"
#include "support/run_to_completion.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillory::testing {
namespace {

// An operation that runs until the test opens its gate, then succeeds or fails.
struct HeldImport {
    std::shared_ptr<AsyncGate> gate = AsyncGate::create();
    bool fails = false;

    AttachmentImportActivity::Operation operation()
    {
        // The gate is shared with the coroutine, but the flag is captured by address and read only
        // after the gate opens. The HeldImport must therefore outlive its operation.
        return [gate = gate, fails = &fails]() -> QCoro::Task<> {
            co_await gate->wait();
            if (*fails) {
                throw StateError(QStringLiteral("copy failed"));
            }
        };
    }
};

void drain()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

TEST(AttachmentImportActivityTest, OverlappingImportsAddUpAndAFailedOneStillEnds)
{
    AttachmentImportActivity activity;
    QSignalSpy changes(&activity, &AttachmentImportActivity::changed);
    HeldImport first;
    HeldImport second;
    second.fails = true;
    const QString prompt = QStringLiteral("dialog-1");

    QCoro::Task<> a = activity.track(prompt, 2, first.operation());
    QCoro::Task<> b = activity.track(prompt, 3, second.operation());
    // Both calls have counted their files before any event loop turn: 2 + 3 = 5.
    EXPECT_EQ(activity.pendingImportCountForDialog(prompt), 5);
    EXPECT_TRUE(activity.isLoadingForDialog(prompt));

    first.gate->open();
    runToCompletion(std::move(a));
    EXPECT_EQ(activity.pendingImportCountForDialog(prompt), 3);

    second.gate->open();
    // The failure must reach the caller through track(), and the three files must still be taken
    // off the count.
    EXPECT_THROW(runToCompletion(std::move(b)), StateError);
    EXPECT_EQ(activity.pendingImportCountForDialog(prompt), 0);
    EXPECT_FALSE(activity.isLoadingForDialog(prompt));
    // One signal for each start and one for each end, over two imports.
    EXPECT_EQ(changes.count(), 4);
    drain();
}

TEST(AttachmentImportActivityTest, WithoutPromptOrFilesTheOperationRunsUncounted)
{
    AttachmentImportActivity activity;
    QSignalSpy changes(&activity, &AttachmentImportActivity::changed);
    int runs = 0;
    auto operation = [&runs]() -> QCoro::Task<> {
        ++runs;
        co_return;
    };
    runToCompletion(activity.track(QString(), 2, operation));
    runToCompletion(activity.track(QStringLiteral("dialog-1"), 0, operation));
    // An empty prompt and a file count of 0 each skip the counting, yet the operation itself must
    // run both times.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(changes.count(), 0);
}

} // namespace
} // namespace quillory::testing
