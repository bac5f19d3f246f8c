/*
 * Runs the open, remove and download actions of an attachment tile against fake openers, a
 * recorded removal and real file copies into a temporary folder. Each action is a coroutine
 * started with an attachment id, and it reports through toasts that toasts_ collects in order. The
 * download step and its time limit are passed in, so a test can hold a copy back on a semaphore,
 * change the model or let the limit pass, and only then let the copy go on.
 */
#include "attachment_strip_fixture.h"

#include "application/services/attachments/attachment_open_service.h"
#include "presentation/workspace/attachments/attachment_strip_model.h"
#include "presentation/workspace/attachments/attachment_strip_view.h"
#include "presentation/workspace/attachments/attachment_thumbnail_cache.h"
#include "presentation/workspace/attachments/attachment_tile_actions.h"
#include "support/fake_attachment_openers.h"
#include "support/run_to_completion.h"
#include "support/toast_recorder.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quillory::testing {
namespace {

using namespace std::chrono_literals;

class AttachmentTileActionsTest : public ::testing::Test {
protected:
    // Both rows are in the model, but only notes.txt has a stored file, so gone.txt is the one
    // whose download fails.
    AttachmentTileActionsTest()
    {
        files_.store(QStringLiteral("notes.txt"), "notes");
        model_.setAttachments({files_.row(QStringLiteral("notes.txt")), files_.row(QStringLiteral("gone.txt"))});
    }

    // The real copy step, from the storage root into downloadsPath(). Tests use it as it is or
    // wrap it to delay it.
    AttachmentTileActions::Download copyIntoDownloads() const
    {
        return AttachmentTileActions::downloadWith(
            AttachmentDownloader(AppStorageLayout(files_.root.path()), downloadsPath()));
    }

    // Actions over a downloader that copies into the test's Downloads folder.
    std::unique_ptr<AttachmentTileActions> actions(std::chrono::milliseconds timeLimit = 8s,
                                                   AttachmentTileActions::Download download = {})
    {
        // The default download argument is an empty callable, which tests as false and so selects
        // the real copy.
        return std::make_unique<AttachmentTileActions>(
            *view_, model_,
            AttachmentTileActions::Services{.openService = openService_,
                                            .download = download ? download : copyIntoDownloads(),
                                            .removeAttachment = [this](QString id) -> QCoro::Task<> {
                                                removed_.push_back(id);
                                                // Nothing is awaited here, so this co_return is what
                                                // makes the lambda a coroutine.
                                                co_return;
                                            },
                                            .downloadTimeLimit = timeLimit});
    }
    // Only names the folder. One test creates it beforehand, while the time limit test relies on
    // the download to do so.
    QString downloadsPath() const { return downloads_.filePath(QStringLiteral("Downloads")); }

    AttachmentRows files_;
    QTemporaryDir downloads_;
    FakeAttachmentPreviewLauncher launcher_;
    FakeAttachmentExternalOpener opener_;
    // Takes the two fakes above, so they must be declared before it.
    AttachmentOpenService openService_{launcher_, opener_};
    AttachmentStripModel model_;
    AttachmentThumbnailCache thumbnails_{AppStorageLayout(files_.root.path())};
    // Declared after the model and the cache it is built over, so it is destroyed before them.
    std::unique_ptr<AttachmentStripView> view_ = std::make_unique<AttachmentStripView>(model_, thumbnails_);
    std::vector<QString> removed_;
    ToastRecorder toasts_;
};

TEST_F(AttachmentTileActionsTest, DownloadBesideAnExistingFileTakesTheNextNameAndSaysWhere)
{
    // Opening a QFile for writing does not create missing folders, so the folder has to come
    // first.
    QDir().mkpath(downloadsPath());
    QFile existing(QDir(downloadsPath()).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // The canonical path resolves links, as the temporary folder may sit behind one, and is empty
    // for a path that does not exist. It can therefore be taken only after mkpath.
    const QString expected = QDir(QFileInfo(downloadsPath()).canonicalFilePath()).filePath("notes (1).txt");

    // The temporary actions object lives until the end of this full expression, so it outlasts the
    // coroutine being run.
    runToCompletion(actions()->download(QStringLiteral("attachment-notes.txt")));

    ASSERT_EQ(toasts_.entries.size(), 2U);
    EXPECT_EQ(toasts_.entries[0].message, QStringLiteral("Preparing notes.txt…"));
    EXPECT_EQ(toasts_.entries[1].message, QStringLiteral("Downloaded notes.txt\n") + expected);
    EXPECT_EQ(toasts_.entries[1].tone, AppToastTone::success);
    EXPECT_TRUE(QFileInfo::exists(expected));
}

TEST_F(AttachmentTileActionsTest, AMissingFileIsReportedAndATileThatWentIsNot)
{
    runToCompletion(actions()->download(QStringLiteral("attachment-gone.txt")));
    EXPECT_EQ(toasts_.messages(), (std::vector<QString>{QStringLiteral("Preparing gone.txt…"),
                                                        QStringLiteral("Could not download gone.txt")}));
    EXPECT_EQ(toasts_.entries.back().tone, AppToastTone::error);

    // Starts with no permits, so the copy blocks until the test releases one. Shared ownership
    // keeps it alive for as long as the copy step holds it.
    auto held = std::make_shared<QSemaphore>();
    std::unique_ptr<AttachmentTileActions> tileActions =
        actions(8s, [held, copy = copyIntoDownloads()](const QString& name, const QString& path) {
            // Blocks its thread. The test goes on to release the semaphore from its own thread, so
            // the copy has to run on another one.
            held->acquire();
            return copy(name, path);
        });
    // QCoro tasks start at once, so the preparing toast is already out when this returns and the
    // copy is under way. The tile is removed only after that.
    QCoro::Task<> download = tileActions->download(QStringLiteral("attachment-notes.txt"));
    model_.setAttachments({});
    held->release();
    runToCompletion(std::move(download));
    // With the tile gone, neither success nor failure may be reported, so the preparing message
    // stays the last one.
    EXPECT_EQ(toasts_.messages().back(), QStringLiteral("Preparing notes.txt…")) << "the tile went meanwhile";
}

TEST_F(AttachmentTileActionsTest, ACopyThatOutlastsTheTimeLimitIsReportedWhenItLands)
{
    // The copy waits until the user has been told that it failed.
    auto held = std::make_shared<QSemaphore>();
    AttachmentTileActions::Download slowCopy = [held, copy = copyIntoDownloads()](const QString& name,
                                                                                  const QString& path) {
        held->acquire();
        return copy(name, path);
    };
    // The copy cannot finish before the release below, so the 20 ms limit is sure to run out
    // first.
    std::unique_ptr<AttachmentTileActions> tileActions = actions(20ms, slowCopy);
    QCoro::Task<> download = tileActions->download(QStringLiteral("attachment-notes.txt"));
    // The second toast is the failure message. Releasing the copy earlier could let it finish
    // within the limit.
    EXPECT_TRUE(QTest::qWaitFor([this] { return toasts_.entries.size() == 2; }, 5000));
    held->release();
    runToCompletion(std::move(download));

    const std::vector<QString> messages = toasts_.messages();
    ASSERT_EQ(messages.size(), 3U);
    EXPECT_EQ(messages[1], QStringLiteral("Could not download notes.txt"));
    // Only the start is compared, because the rest is a path inside the temporary folder.
    EXPECT_TRUE(messages[2].startsWith(QStringLiteral("Downloaded notes.txt\n"))) << messages[2].toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(downloadsPath()).filePath(QStringLiteral("notes.txt"))));
}

TEST_F(AttachmentTileActionsTest, OpeningShowsTheOutcomeAndRemovingConfirms)
{
    // The opener refuses with a message, and that text must appear in the toast unchanged.
    opener_.result = {false, QStringLiteral("No application is available to open notes.txt.")};
    std::unique_ptr<AttachmentTileActions> tileActions = actions();
    runToCompletion(tileActions->open(QStringLiteral("attachment-notes.txt")));
    runToCompletion(tileActions->remove(QStringLiteral("attachment-notes.txt")));

    EXPECT_EQ(toasts_.messages(),
              (std::vector<QString>{QStringLiteral("No application is available to open notes.txt."),
                                    QStringLiteral("Removed notes.txt")}));
    EXPECT_EQ(removed_, std::vector<QString>{QStringLiteral("attachment-notes.txt")});
}

} // namespace
} // namespace quillory::testing
