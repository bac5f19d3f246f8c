/*
 * Carries out the strategy that the resolver picks and turns the result into a message for the
 * user, or none. The external opener is reached in two ways, directly for external types and as
 * the second try after a preview that did not open. Both go through one helper, which differs only
 * in the text it reports on success.
 */
#include "application/services/attachments/attachment_open_service.h"

#include "application/services/attachments/attachment_open_resolver.h"
#include "application/services/attachments/attachment_preview_launcher.h"
#include "infrastructure/platform/attachment_external_opener.h"

namespace quillory {

AttachmentOpenService::AttachmentOpenService(AttachmentPreviewLauncher& previewLauncher,
                                             AttachmentExternalOpener& externalOpener)
    : previewLauncher_(previewLauncher)
    , externalOpener_(externalOpener)
{
}

QCoro::Task<AttachmentOpenService::Outcome> AttachmentOpenService::openAttachment(QObject* context,
                                                                                  AttachmentDescriptor descriptor)
{
    const AttachmentOpenStrategy strategy = AttachmentOpenResolver::resolve(descriptor);
    switch (strategy.openMode) {
    case AttachmentOpenMode::inAppPreview: {
        // Taking the value without a check relies on the resolver giving each preview strategy a
        // preview type.
        QCoro::Task<AttachmentPreviewLaunchResult> preview =
            previewLauncher_.openPreview(context, descriptor, strategy.previewType.value());
        const AttachmentPreviewLaunchResult result = co_await std::move(preview);
        if (result.opened) {
            co_return Outcome{};
        }
        // The text explains why another application came up, so it counts only if that application
        // did open. If the opener fails as well, its own message replaces this one.
        co_return openExternally(
            descriptor, result.message.value_or(QStringLiteral("Could not preview %1. Opened it in your default app "
                                                               "instead.")
                                                    .arg(descriptor.fileName)));
    }
    case AttachmentOpenMode::externalApplication:
        co_return openExternally(descriptor, std::nullopt);
    case AttachmentOpenMode::unsupported:
        break;
    }
    co_return Outcome{QStringLiteral("No preview or external opener is available for %1.").arg(descriptor.fileName)};
}

// After a failed preview, success returns the preview's text; for a plain external file, success
// returns no message. Failure ignores the given text in both cases.
AttachmentOpenService::Outcome AttachmentOpenService::openExternally(const AttachmentDescriptor& descriptor,
                                                                     std::optional<QString> messageOnSuccess)
{
    const AttachmentExternalOpenResult result = externalOpener_.open(descriptor);
    if (result.opened) {
        return Outcome{std::move(messageOnSuccess)};
    }
    return Outcome{result.message.value_or(QStringLiteral("Could not open %1.").arg(descriptor.fileName))};
}

} // namespace quillory
