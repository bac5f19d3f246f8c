/*
 * Opens stored files through the preview launcher, in some tests by way of the service that can
 * fall back to an external opener, and checks the page shown in the window and the reported
 * result. An open is a coroutine that stays pending while its page is up. Tests therefore start
 * it, wait for the page, end it by a key, a button or the loss of the window, and only then
 * collect the result. Files are written under the temporary root that the launcher also reads
 * from, and must be there before the open.
 */
#include "attachment_strip_fixture.h"

#include "application/services/attachments/attachment_open_service.h"
#include "core/utils/background_work_pool.h"
#include "presentation/workspace/attachments/attachment_preview_screen.h"
#include "presentation/workspace/attachments/attachment_strip_model.h"
#include "presentation/workspace/attachments/widget_attachment_preview_launcher.h"
#include "support/fake_attachment_openers.h"
#include "support/kept_pictures.h"
#include "support/run_to_completion.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace quillory::testing {
namespace {

class AttachmentPreviewTest : public ::testing::Test {
protected:
    AttachmentPreviewTest()
    {
        window_->resize(640, 480);
        window_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    // The descriptor comes from a row whose storage path is the place store() writes to, so
    // "x.png" leads to "attachments/ab/x.png" under the root.
    AttachmentDescriptor stored(const QString& name) const
    {
        return AttachmentStripModel::descriptorOf(files_.row(name));
    }

    void storePdf(const QString& name) const
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            QPainter painter(&writer);
            painter.drawText(QRect(0, 0, 4000, 400), QStringLiteral("Quarterly report"));
        }
        files_.store(name, bytes);
    }

    // Searches the window anew at each call and gives null when no page is up, which lets the
    // tests wait for a page to come or go. It needs a live window_.
    AttachmentPreviewScreen* screen() const { return window_->findChild<AttachmentPreviewScreen*>(); }

    AttachmentRows files_;
    // Built from the path of files_.root, so files_ has to be declared before it.
    WidgetAttachmentPreviewLauncher launcher_{AttachmentPreviewPayloadLoader(AppStorageLayout(files_.root.path()))};
    FakeAttachmentExternalOpener opener_;
    AttachmentOpenService service_{launcher_, opener_};
    std::unique_ptr<QWidget> window_ = std::make_unique<QWidget>();
};

TEST_F(AttachmentPreviewTest, AZeroBytePngOpensNoPageAndFallsBackToTheDefaultApplication)
{
    files_.store(QStringLiteral("x.png"), QByteArray());

    // Can be run to completion directly: no page opens, so nothing waits for the user.
    const AttachmentOpenService::Outcome outcome =
        runToCompletion(service_.openAttachment(window_.get(), stored(QStringLiteral("x.png"))));

    EXPECT_EQ(outcome.message,
              QStringLiteral("No in-app preview is available for x.png. Opened it in your default app instead."));
    EXPECT_EQ(opener_.opened.size(), 1U);
    EXPECT_EQ(screen(), nullptr);
}

TEST_F(AttachmentPreviewTest, APdfOpensAPageTitledWithItsNameThatEscapeCloses)
{
    storePdf(QStringLiteral("report.pdf"));
    // The task is kept and not run to completion here, because it would wait for a page that only
    // the test itself can close.
    QCoro::Task<AttachmentOpenService::Outcome> opening =
        service_.openAttachment(window_.get(), stored(QStringLiteral("report.pdf")));

    ASSERT_TRUE(QTest::qWaitFor([this] { return screen() != nullptr; }, 5000));
    AttachmentPreviewScreen* page = screen();
    EXPECT_EQ(page->geometry(), window_->rect());
    auto* title = page->findChild<QLabel*>(QStringLiteral("attachmentPreviewTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("report.pdf"));
    auto* pdf = page->findChild<QPdfView*>(QStringLiteral("attachmentPreviewPdf"));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->document()->pageCount(), 1);
    EXPECT_FALSE(opening.isReady()) << "the open waits for the page to close";
    testing::keepPictureToLookAt(*page, QStringLiteral("quillory_pdf_preview.png"));

    // The key goes to the widget that has focus, as a real key press would, and to the page itself
    // when none has it.
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : page, Qt::Key_Escape);

    const AttachmentOpenService::Outcome outcome = runToCompletion(std::move(opening));
    EXPECT_EQ(outcome.message, std::nullopt);
    EXPECT_TRUE(opener_.opened.empty());
    // The result may be ready before the page object is deleted, so its disappearance is waited
    // for.
    EXPECT_TRUE(QTest::qWaitFor([this] { return screen() == nullptr; }, 2000));
}

TEST_F(AttachmentPreviewTest, ADamagedPdfSaysSoAndOffersTheDefaultApplication)
{
    // Starts with a PDF header but breaks off without a cross-reference table or trailer, so the
    // page opens for it and the document then fails to load.
    files_.store(QStringLiteral("broken.pdf"), QByteArray("%PDF-1.7\n1 0 obj << /Type /Catalog >> truncated"));
    QCoro::Task<AttachmentOpenService::Outcome> opening =
        service_.openAttachment(window_.get(), stored(QStringLiteral("broken.pdf")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return screen() != nullptr; }, 5000));

    auto* message = screen()->findChild<QLabel*>(QStringLiteral("attachmentPreviewPdfUnavailableText"));
    // The label is looked up once and has to exist as soon as the page does; what is waited for is
    // that it becomes visible. The null check keeps a missing label from crashing the wait.
    ASSERT_TRUE(QTest::qWaitFor([&message] { return message != nullptr && message->isVisible(); }, 5000))
        << "a damaged file shows its message, not an empty viewer";
    EXPECT_EQ(message->text(), QStringLiteral("This PDF cannot be displayed"));
    auto* openExternally = screen()->findChild<QPushButton*>(QStringLiteral("attachmentPreviewOpenExternally"));
    ASSERT_NE(openExternally, nullptr);
    // Nothing is opened externally until the button is pressed, unlike the zero-byte image, which
    // falls back on its own.
    EXPECT_TRUE(opener_.opened.empty());

    QTest::mouseClick(openExternally, Qt::LeftButton);

    const AttachmentOpenService::Outcome outcome = runToCompletion(std::move(opening));
    ASSERT_EQ(opener_.opened.size(), 1U);
    EXPECT_EQ(outcome.message, QStringLiteral("Could not preview broken.pdf. Opened it in your default app instead."));
    EXPECT_TRUE(QTest::qWaitFor([this] { return screen() == nullptr; }, 2000));
}

TEST_F(AttachmentPreviewTest, ACorruptImageOpensThePageWithTheUnavailableText)
{
    // The file begins like a PNG but holds no image data. The hex escape ends after 89 because P
    // is not a hexadecimal digit.
    files_.store(QStringLiteral("corrupt.png"), QByteArray("\x89PNG\r\n not an image"));
    QCoro::Task<AttachmentOpenService::Outcome> opening =
        service_.openAttachment(window_.get(), stored(QStringLiteral("corrupt.png")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return screen() != nullptr; }, 5000));

    auto* unavailable = screen()->findChild<QLabel*>(QStringLiteral("attachmentPreviewUnavailable"));
    ASSERT_NE(unavailable, nullptr);
    EXPECT_EQ(unavailable->text(), QStringLiteral("Preview unavailable for corrupt.png."));
    QTest::mouseClick(screen()->findChild<QToolButton*>(QStringLiteral("attachmentPreviewBackButton")), Qt::LeftButton);
    // Leaving by the back button is a normal end, so there is no message even though the image
    // could not be shown.
    EXPECT_EQ(runToCompletion(std::move(opening)).message, std::nullopt);
}

TEST_F(AttachmentPreviewTest, AViewGoneWhileTheFileLoadedShowsNothing)
{
    files_.store(QStringLiteral("photo.png"), AttachmentRows::png(QSize(64, 48), Qt::red));
    // The card is a child of the window, so it can be deleted alone while the window stays alive
    // for the search at the end.
    auto* card = new QWidget(window_.get());
    // A small file can load before the open even waits for it, and the page would then open on a
    // card still alive: the pool's one thread is held until the card has gone.
    QThreadPool* pool = BackgroundWorkPool::instance();
    // The pool is a shared instance, so its limit is remembered here and put back once the load
    // may proceed.
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore cardGone;
    pool->start([&cardGone] { cardGone.acquire(); });
    // The launcher is called directly, so the test sees its own result without the service's
    // fallback to another application.
    QCoro::Task<AttachmentPreviewLaunchResult> opening =
        launcher_.openPreview(card, stored(QStringLiteral("photo.png")), AttachmentPreviewType::image);
    // The card must go before the semaphore is released; in the other order the load could finish
    // while the card still exists, and a page would open.
    delete card;
    cardGone.release();
    pool->setMaxThreadCount(threads);

    const AttachmentPreviewLaunchResult result = runToCompletion(std::move(opening));
    // The holding job may start only now, when other work held the pool's one thread before it:
    // it must have run before its semaphore goes with this scope.
    pool->waitForDone();
    // A view that has gone is reported as a failed launch with a message, not as an opened page.
    EXPECT_FALSE(result.opened);
    EXPECT_EQ(result.message, QStringLiteral("Could not preview photo.png."));
    EXPECT_EQ(screen(), nullptr);
}

TEST_F(AttachmentPreviewTest, AWindowClosedUnderThePageEndsTheOpen)
{
    files_.store(QStringLiteral("photo.png"), AttachmentRows::png(QSize(64, 48), Qt::red));
    QCoro::Task<AttachmentPreviewLaunchResult> opening =
        launcher_.openPreview(window_.get(), stored(QStringLiteral("photo.png")), AttachmentPreviewType::image);
    ASSERT_TRUE(QTest::qWaitFor([this] { return screen() != nullptr; }, 5000));
    EXPECT_NE(screen()->findChild<QWidget*>(QStringLiteral("attachmentPreviewImage")), nullptr);
    // Destroys the page together with its window while the open is pending. The task must still
    // finish, and it reports opened because the page had been shown. screen() cannot be called
    // after this, as window_ is null.
    window_.reset();
    EXPECT_TRUE(runToCompletion(std::move(opening)).opened);
}

} // namespace
} // namespace quillory::testing
