/*
 * Runs the import flow against fake pickers and a recording target, and checks what reaches the
 * target, how many imports count as pending, which toast appears and where the focus ends up. A
 * test arranges the fakes, starts an import and drives its coroutine to the end. To look at an
 * import midway, it puts a gate into the target, reads the pending count while the gate is closed,
 * and opens the gate before running the task to completion, which could not finish otherwise.
 */
#include "application/services/attachments/attachment_import_activity.h"
#include "application/services/attachments/attachment_import_target.h"
#include "core/quillory_error.h"
#include "core/utils/async_gate.h"
#include "presentation/platform/platform_picker_error.h"
#include "presentation/workspace/attachments/attachment_import_flow.h"
#include "support/fake_pickers.h"
#include "support/run_to_completion.h"
#include "support/toast_recorder.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace quillory::testing {
namespace {

// Records what the flow asks of the editor; attaching can be held open or made to fail.
class RecordingImportTarget final : public AttachmentImportTarget {
public:
    QString activeDialogId() const override { return dialogId; }
    // Only counts the request and leaves dialogId as it is, so a test that cleared the id keeps
    // running without an active dialog.
    QCoro::Task<> ensureActiveDialogExists() override
    {
        ++ensures;
        co_return;
    }
    QCoro::Task<> attachSources(std::vector<AttachmentImportSource> sources) override
    {
        // The call is recorded before the possible wait, so a non-empty list tells a test that the
        // import has reached the target even while the gate holds it there.
        sourceCalls.push_back(std::move(sources));
        QCoro::Task<> attached = finishAttach();
        co_await std::move(attached);
    }
    QCoro::Task<> attachPaths(QStringList paths) override
    {
        pathCalls.push_back(std::move(paths));
        QCoro::Task<> attached = finishAttach();
        co_await std::move(attached);
    }

    QString dialogId = QStringLiteral("dialog-1");
    int ensures = 0;
    std::vector<std::vector<AttachmentImportSource>> sourceCalls;
    std::vector<QStringList> pathCalls;
    // Null means that attaching does not wait at all.
    std::shared_ptr<AsyncGate> hold;
    bool fails = false;

private:
    // Shared ending of both attach methods. The gate comes first and the failure flag is read
    // after it, so a held import can still be made to fail once it is let go.
    QCoro::Task<> finishAttach()
    {
        if (hold) {
            co_await hold->wait();
        }
        if (fails) {
            throw StateError(QStringLiteral("disk full"));
        }
    }
};

// Builds a picked file that has a path but no MIME type and no reader. The name is the part after
// the last slash: "/home/u/b.png" gives "b.png", and "/home/u/c" gives "c".
PickedFile fileAt(const QString& path)
{
    return PickedFile{
        .path = path, .name = path.section(QLatin1Char('/'), -1), .mimeType = std::nullopt, .readBytes = {}};
}

class AttachmentImportFlowTest : public ::testing::Test {
protected:
    AttachmentImportFlowTest()
    {
        auto* layout = new QVBoxLayout(pane_.get());
        layout->addWidget(elsewhere_);
        layout->addWidget(composer_);
        pane_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane_.get()));
        // Focus starts outside the composer, so finding it there later is the flow's doing.
        elsewhere_->setFocus();
    }

    std::unique_ptr<QWidget> pane_ = std::make_unique<QWidget>();
    QLineEdit* elsewhere_ = new QLineEdit;
    QLineEdit* composer_ = new QLineEdit;
    RecordingImportTarget target_;
    AttachmentImportActivity activity_;
    FakeFilePicker files_;
    FakePhotoPicker photos_;
    AttachmentImportFlow flow_{
        {.target = target_, .activity = activity_, .filePicker = files_, .photoPicker = photos_}};
    ToastRecorder toasts_;
};

TEST_F(AttachmentImportFlowTest, ThreePickedFilesAreAttachedInOneCallAndTheComposerGetsItsFocusBack)
{
    files_.files = {fileAt("/home/u/a.txt"), fileAt("/home/u/b.png"), fileAt("/home/u/c")};
    // The gate has to be in place before the import starts, or the attach could finish before the
    // pending count is read.
    target_.hold = AsyncGate::create();

    QCoro::Task<> import = flow_.importPickedFiles(pane_.get(), composer_, true);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !target_.sourceCalls.empty(); }, 2000));
    // One trip to the picker counts as one pending import, although it brought three files.
    // Dropped paths are counted one by one instead, as a later test shows.
    EXPECT_EQ(activity_.pendingImportCountForDialog(QStringLiteral("dialog-1")), 1);
    target_.hold->open();
    runToCompletion(std::move(import));

    ASSERT_EQ(target_.sourceCalls.size(), 1U);
    const std::vector<AttachmentImportSource>& sources = target_.sourceCalls.front();
    ASSERT_EQ(sources.size(), 3U);
    const QStringList names{"a.txt", "b.png", "c"};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(sources[i].fileName, names[qsizetype(i)]);
        EXPECT_EQ(sources[i].sourcePath, QStringLiteral("/home/u/") + names[qsizetype(i)]);
        // A file with a path is passed on by that path, and its content is not read into memory.
        EXPECT_EQ(sources[i].bytes, std::nullopt);
        EXPECT_EQ(sources[i].sourceType, QStringLiteral("file_picker"));
    }
    EXPECT_EQ(target_.ensures, 1);
    EXPECT_EQ(activity_.pendingImportCountForDialog(QStringLiteral("dialog-1")), 0);
    EXPECT_TRUE(toasts_.entries.empty());
    EXPECT_TRUE(composer_->hasFocus());
}

TEST_F(AttachmentImportFlowTest, CancellingThePickerAttachesNothingAndSaysNothing)
{
    // The fake picker was given no files, and the flow takes an empty result as a cancelled
    // choice.
    runToCompletion(flow_.importPickedFiles(pane_.get(), composer_, true));
    // Shows that the picker was really asked, so the empty results below do not come from an
    // import that stopped earlier.
    EXPECT_EQ(files_.calls, 1);
    EXPECT_TRUE(target_.sourceCalls.empty());
    EXPECT_EQ(target_.ensures, 0) << "no prompt is made for nothing";
    EXPECT_TRUE(toasts_.entries.empty());
    EXPECT_TRUE(composer_->hasFocus());

    // Focus is moved away again because the first import has just put it on the composer.
    elsewhere_->setFocus();
    runToCompletion(flow_.importPickedFiles(pane_.get(), composer_, false));
    EXPECT_TRUE(elsewhere_->hasFocus()) << "focus is left alone when not asked for";
}

TEST_F(AttachmentImportFlowTest, EachKindOfFailureEndsInItsOwnMessage)
{
    const auto platform = std::make_exception_ptr(PlatformPickerError(QStringLiteral("no portal")));
    const auto unsupported = std::make_exception_ptr(UnsupportedOperationError(QStringLiteral("no picker")));
    // Each row makes one stage fail: either the picker throws the given exception, or a null
    // exception lets it succeed and attaching throws. Every failure kind appears once for files
    // and once for the photo.
    const struct {
        bool photo;
        std::exception_ptr pickerFailure;
        bool attachFails;
        const char* message;
    } cases[] = {
        {false, platform, false, "Could not open the system file picker."},
        {false, unsupported, false, "Could not open the system file picker on this platform."},
        {false, nullptr, true, "Could not attach the selected files."},
        {true, platform, false, "Could not open the system photo picker."},
        {true, unsupported, false, "Could not open the system photo picker on this platform."},
        {true, nullptr, true, "Could not attach the selected photo."},
    };
    for (const auto& c : cases) {
        // Both fakes get the same failure, and the photo flag alone decides which of them is
        // asked.
        files_.failure = c.pickerFailure;
        photos_.failure = c.pickerFailure;
        files_.files = {fileAt("/home/u/a.txt")};
        photos_.photo = fileAt("/home/u/p.jpg");
        target_.fails = c.attachFails;
        // All cases share one fixture, so the toasts and the focus left by the previous case are
        // reset, or they could satisfy or spoil the checks of this one.
        toasts_.entries.clear();
        elsewhere_->setFocus();

        if (c.photo) {
            runToCompletion(flow_.importPickedPhoto(pane_.get(), composer_, true));
        } else {
            runToCompletion(flow_.importPickedFiles(pane_.get(), composer_, true));
        }

        // This one is an assertion because front() below needs an entry.
        ASSERT_EQ(toasts_.entries.size(), 1U) << c.message;
        EXPECT_EQ(toasts_.entries.front().message, QString::fromUtf8(c.message));
        EXPECT_EQ(toasts_.entries.front().tone, AppToastTone::error) << c.message;
        EXPECT_TRUE(composer_->hasFocus()) << "focus returns after a failed picker too: " << c.message;
        EXPECT_EQ(activity_.pendingImportCountForDialog(QStringLiteral("dialog-1")), 0) << c.message;
    }
}

TEST_F(AttachmentImportFlowTest, APhotoIsAttachedAsOneSourceAndFocusIsReassertedLater)
{
    // A photo with no path, whose content can be had only through the reader function.
    photos_.photo = PickedFile{.path = {},
                               .name = QStringLiteral("IMG_0001.HEIC"),
                               .mimeType = QStringLiteral("image/heic"),
                               .readBytes = [] { return QByteArray("photo bytes"); }};
    std::vector<int> reasserts;

    // The callback merely notes the delays it is handed, so the test needs no timers. The expected
    // values double from 160 to 320 to 640.
    runToCompletion(flow_.importPickedPhoto(pane_.get(), composer_, true, [&](int ms) { reasserts.push_back(ms); }));

    ASSERT_EQ(target_.sourceCalls.size(), 1U);
    ASSERT_EQ(target_.sourceCalls.front().size(), 1U);
    const AttachmentImportSource& source = target_.sourceCalls.front().front();
    EXPECT_EQ(source.fileName, QStringLiteral("IMG_0001.HEIC"));
    EXPECT_EQ(source.sourcePath, std::nullopt);
    EXPECT_EQ(source.bytes, QByteArray("photo bytes")) << "a photo without a path is read into memory";
    EXPECT_EQ(source.mimeType, QStringLiteral("image/heic"));
    EXPECT_EQ(source.sourceType, QStringLiteral("photo_picker"));
    EXPECT_EQ(reasserts, (std::vector<int>{160, 320, 640}));
}

TEST_F(AttachmentImportFlowTest, DroppedPathsCountAsRunningImportsUntilStored)
{
    // Blank paths are dropped first, and with nothing left the flow neither asks for a prompt nor
    // attaches.
    runToCompletion(flow_.importDroppedPaths(pane_.get(), {QString(), QString()}));
    EXPECT_TRUE(target_.pathCalls.empty());
    EXPECT_EQ(target_.ensures, 0);

    target_.hold = AsyncGate::create();
    QCoro::Task<> drop = flow_.importDroppedPaths(pane_.get(), {"/tmp/a.txt", "", "/tmp/b.txt"});
    // Read straight after the call, with no event loop run in between, so the count must go up
    // before the import first suspends. It is 2 because the blank entry among the three paths is
    // not counted.
    EXPECT_EQ(activity_.pendingImportCountForDialog(QStringLiteral("dialog-1")), 2);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !target_.pathCalls.empty(); }, 2000));
    target_.hold->open();
    runToCompletion(std::move(drop));
    // The remaining paths arrive in a single call and in their dropped order.
    EXPECT_EQ(target_.pathCalls, (std::vector<QStringList>{{"/tmp/a.txt", "/tmp/b.txt"}}));
    EXPECT_EQ(target_.ensures, 1) << "the prompt is made before the first frame";
    EXPECT_EQ(activity_.pendingImportCountForDialog(QStringLiteral("dialog-1")), 0);

    // Without the gate the failing attach runs through at once.
    target_.hold.reset();
    target_.fails = true;
    runToCompletion(flow_.importDroppedPaths(pane_.get(), {"/tmp/c.txt"}));
    EXPECT_EQ(toasts_.messages(), std::vector<QString>{QStringLiteral("Could not attach the dropped files.")});
}

TEST_F(AttachmentImportFlowTest, WithoutAnOpenPromptNothingIsCountedAndAGoneViewSaysNothing)
{
    // With no active dialog there is no id to count under, so the activity emits no change, yet
    // the paths are still handed to the target.
    target_.dialogId.clear();
    QSignalSpy counts(&activity_, &AttachmentImportActivity::changed);
    runToCompletion(flow_.importDroppedPaths(pane_.get(), {"/tmp/a.txt"}));
    EXPECT_EQ(target_.pathCalls.size(), 1U);
    EXPECT_EQ(counts.count(), 0);

    target_.fails = true;
    // The closed gate keeps the import from ending before the pane is destroyed. Only then does
    // the attach fail, and with its view gone the flow shows no toast.
    target_.hold = AsyncGate::create();
    QCoro::Task<> drop = flow_.importDroppedPaths(pane_.get(), {"/tmp/a.txt"});
    // This deletes both line edits too, so elsewhere_ and composer_ must not be used from here on.
    pane_.reset();
    target_.hold->open();
    runToCompletion(std::move(drop));
    EXPECT_TRUE(toasts_.entries.empty());
}

} // namespace
} // namespace quillory::testing
