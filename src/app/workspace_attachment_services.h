#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QString>

#include <memory>

namespace quillory {

class AttachmentDownloader;
class AttachmentImportActivity;
class AttachmentImportFlow;
class AttachmentOpenService;
class AttachmentThumbnailCache;
class ConversationEditorService;
class DesktopAttachmentExternalOpener;
class DialogFilePicker;
class EditorAttachmentImportTarget;
class ExternalUrlOpenService;
class WidgetAttachmentPreviewLauncher;

// The attachment services of one workspace, built once with it: how attachments open (in-app
// preview or default application), the import of picked and dropped files with its per-prompt
// busy counts, the thumbnails shared by every strip, and the link opener. Views take what they
// need from here:
//  - prompt card strip:   thumbnails(), openService(), downloader(), editor's removeAttachment
//                         (AttachmentStripModel / AttachmentStripView / AttachmentTileActions)
//  - composer and pane:   importFlow(), importActivity() (busy spinner), AttachmentDropTarget
//  - links (notes card, update notice): urlOpener()
// Constructed after the editor, destroyed before it.
class WorkspaceAttachmentServices {
public:
    WorkspaceAttachmentServices(AppStorageLayout layout, ConversationEditorService& editor);
    ~WorkspaceAttachmentServices();
    WorkspaceAttachmentServices(const WorkspaceAttachmentServices&) = delete;
    WorkspaceAttachmentServices& operator=(const WorkspaceAttachmentServices&) = delete;

    AttachmentOpenService& openService() { return *openService_; }
    AttachmentImportActivity& importActivity() { return *importActivity_; }
    AttachmentImportFlow& importFlow() { return *importFlow_; }
    AttachmentThumbnailCache& thumbnails() { return *thumbnails_; }
    ExternalUrlOpenService& urlOpener() { return *urlOpener_; }
    // Copies into the desktop's Downloads folder, or the one set below.
    AttachmentDownloader downloader() const;
    // Where downloads go instead of the desktop's folder (a test's folder). Set it before any
    // download starts: the copies read it on the thread pool.
    void setDownloadsDirectory(QString directory) { downloadsDirectory_ = std::move(directory); }

private:
    AppStorageLayout layout_;
    QString downloadsDirectory_;
    std::unique_ptr<DesktopAttachmentExternalOpener> externalOpener_;
    std::unique_ptr<WidgetAttachmentPreviewLauncher> previewLauncher_;
    std::unique_ptr<AttachmentOpenService> openService_;
    std::unique_ptr<AttachmentImportActivity> importActivity_;
    std::unique_ptr<EditorAttachmentImportTarget> importTarget_;
    std::unique_ptr<DialogFilePicker> pickers_;
    std::unique_ptr<AttachmentImportFlow> importFlow_;
    std::unique_ptr<AttachmentThumbnailCache> thumbnails_;
    std::unique_ptr<ExternalUrlOpenService> urlOpener_;
};

} // namespace quillory
