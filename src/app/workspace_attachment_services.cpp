/*
 * Wires together the objects that open, import, preview and download the attachments of one
 * workspace, plus the one that opens links. The constructor builds them in a chain in which later
 * objects hold references to earlier ones: the open service chooses between the preview launcher
 * and the external opener, and the import flow works through the import target, the activity and
 * the picker. The downloader is the exception, as it is made anew at each request.
 */
#include "app/workspace_attachment_services.h"

#include "application/services/attachments/attachment_import_activity.h"
#include "application/services/attachments/attachment_open_service.h"
#include "application/services/attachments/editor_attachment_import_target.h"
#include "infrastructure/platform/attachment_downloader.h"
#include "infrastructure/platform/desktop_attachment_external_opener.h"
#include "presentation/platform/desktop_external_url_opener.h"
#include "presentation/platform/dialog_file_picker.h"
#include "presentation/platform/external_url_open_service.h"
#include "presentation/workspace/attachments/attachment_import_flow.h"
#include "presentation/workspace/attachments/attachment_thumbnail_cache.h"
#include "presentation/workspace/attachments/widget_attachment_preview_launcher.h"

namespace quillory {

// The parameter layout is moved into layout_ first, so the later initializers read the member. One
// DialogFilePicker serves as both the file picker and the photo picker.
WorkspaceAttachmentServices::WorkspaceAttachmentServices(AppStorageLayout layout, ConversationEditorService& editor)
    : layout_(std::move(layout))
    , externalOpener_(std::make_unique<DesktopAttachmentExternalOpener>(layout_))
    , previewLauncher_(std::make_unique<WidgetAttachmentPreviewLauncher>(AttachmentPreviewPayloadLoader(layout_)))
    , openService_(std::make_unique<AttachmentOpenService>(*previewLauncher_, *externalOpener_))
    , importActivity_(std::make_unique<AttachmentImportActivity>())
    , importTarget_(std::make_unique<EditorAttachmentImportTarget>(editor))
    , pickers_(std::make_unique<DialogFilePicker>())
    , importFlow_(std::make_unique<AttachmentImportFlow>(AttachmentImportFlow::Services{
          .target = *importTarget_, .activity = *importActivity_, .filePicker = *pickers_, .photoPicker = *pickers_}))
    , thumbnails_(std::make_unique<AttachmentThumbnailCache>(layout_))
    , urlOpener_(std::make_unique<ExternalUrlOpenService>(DesktopExternalUrlOpener::instance()))
{
}

// Defaulted here because the header only forward-declares the owned classes, and unique_ptr needs
// the complete types to delete them.
WorkspaceAttachmentServices::~WorkspaceAttachmentServices() = default;

AttachmentDownloader WorkspaceAttachmentServices::downloader() const
{
    // The folder is chosen at the time of the call: an empty downloadsDirectory_ means the
    // system's folder.
    return AttachmentDownloader(layout_, downloadsDirectory_.isEmpty()
                                             ? AttachmentDownloader::systemDownloadsDirectory()
                                             : downloadsDirectory_);
}

} // namespace quillory
