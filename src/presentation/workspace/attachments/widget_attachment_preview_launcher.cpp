/*
 * Loads an attachment off the calling thread, shows it in a page over the caller's window and
 * waits until that page closes. openPreview returns early with a message when there are no bytes
 * or the caller's widget is gone. Otherwise its result depends on whether the user asked for the
 * external application while the page was open.
 */
#include "presentation/workspace/attachments/widget_attachment_preview_launcher.h"

#include "core/utils/async_gate.h"
#include "infrastructure/storage/blocking_file_work.h"
#include "presentation/workspace/attachments/attachment_preview_screen.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace quillory {
namespace {

struct Payload {
    std::optional<QByteArray> bytes;
    QImage image;
};

} // namespace

WidgetAttachmentPreviewLauncher::WidgetAttachmentPreviewLauncher(AttachmentPreviewPayloadLoader loader)
    : loader_(std::move(loader))
{
}

QCoro::Task<AttachmentPreviewLaunchResult> WidgetAttachmentPreviewLauncher::openPreview(QObject* context,
                                                                                        AttachmentDescriptor descriptor,
                                                                                        AttachmentPreviewType type)
{
    // The caller may be destroyed while the file loads; the guarded pointer then reads null after
    // the await.
    QPointer<QObject> caller(context);
    // The job gets its own copies of the loader and descriptor, so the worker thread doesn't touch
    // this object.
    auto load = [loader = loader_, descriptor, type] {
        Payload payload{loader.loadBytes(descriptor), {}};
        if (payload.bytes.has_value() && type == AttachmentPreviewType::image) {
            payload.image = QImage::fromData(*payload.bytes);
        }
        return payload;
    };
    QCoro::Task<Payload> loading = runBlockingFileWork(std::move(load));
    Payload payload = co_await std::move(loading);
    // Missing bytes and an empty file end alike here. An image that fails to decode goes on, and
    // the page gets a null QImage.
    if (!payload.bytes.has_value() || payload.bytes->isEmpty()) {
        co_return AttachmentPreviewLaunchResult{
            false, QStringLiteral("No in-app preview is available for %1. Opened it in your default app instead.")
                       .arg(descriptor.fileName)};
    }
    auto* view = qobject_cast<QWidget*>(caller.data());
    if (view == nullptr || view->window() == nullptr) {
        co_return AttachmentPreviewLaunchResult{false,
                                                QStringLiteral("Could not preview %1.").arg(descriptor.fileName)};
    }
    // The page is a child of the window, which may delete it, hence the guarded pointer.
    QPointer<AttachmentPreviewScreen> screen = new AttachmentPreviewScreen(descriptor, type, std::move(*payload.bytes),
                                                                           std::move(payload.image), view->window());
    screen->show();
    screen->raise();
    screen->setFocus(Qt::OtherFocusReason);
    // Not a queued signal await: that would never resume when the window takes the page with it.
    const std::shared_ptr<AsyncGate> closed = AsyncGate::create();
    QObject::connect(screen.data(), &AttachmentPreviewScreen::closed, [closed] { closed->open(); });
    // The slot and this coroutine share the flag, so neither depends on the other's lifetime.
    const auto openExternally = std::make_shared<bool>(false);
    QObject::connect(screen.data(), &AttachmentPreviewScreen::openExternallyRequested,
                     [openExternally] { *openExternally = true; });
    co_await closed->wait();
    // Reported as not shown, so the open service hands the file to the default application.
    co_return AttachmentPreviewLaunchResult{!*openExternally, std::nullopt};
}

} // namespace quillory
