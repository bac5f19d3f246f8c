#pragma once

#include "infrastructure/platform/attachment_downloader.h"
#include "presentation/workspace/attachments/attachment_strip_layout.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace quillory {

class AttachmentOpenService;
class AttachmentStripModel;
class AttachmentStripView;
struct AttachmentStripTile;

// What a strip's tiles do when pressed: open the attachment (in-app preview or default
// application), save a copy in the Downloads folder, or remove it from the prompt. Each ends with
// a toast, shown only while the tile is still there (same strip, attachment still in it).
//
// Hook-up: built over a strip view and its model, or over any view that paints strips (the
// prompt timeline) with a lookup of the tiles it shows, with the workspace's open service, an
// AttachmentDownloader over the storage layout and the Downloads folder, and the editor's
// attachments().removeAttachment.
class AttachmentTileActions final : public QObject {
    Q_OBJECT

public:
    // Copies a stored file into the Downloads folder; runs on the thread pool.
    using Download = std::function<std::optional<QString>(const QString& fileName, const QString& storagePath)>;

    struct Services {
        AttachmentOpenService& openService;
        // Usually downloadWith(an AttachmentDownloader).
        Download download;
        std::function<QCoro::Task<>(QString attachmentId)> removeAttachment;
        // How long a download may take before the user is told it failed; a copy still running
        // then goes on, and its success is reported when it lands.
        std::chrono::milliseconds downloadTimeLimit = std::chrono::seconds(8);
    };

    // The tile of an attachment the view shows now, or none once it is gone.
    using TileLookup = std::function<std::optional<AttachmentStripTile>(const QString& attachmentId)>;

    static constexpr int kPreparingToastMs = 900;

    // Over one strip widget: its requests start the actions.
    AttachmentTileActions(AttachmentStripView& view, AttachmentStripModel& model, Services services);
    // Over a view that paints strips itself and calls the actions; toasts and pages open over it.
    AttachmentTileActions(QWidget& view, TileLookup lookup, Services services);

    static Download downloadWith(AttachmentDownloader downloader);

    QCoro::Task<> open(QString attachmentId);
    QCoro::Task<> download(QString attachmentId);
    QCoro::Task<> remove(QString attachmentId);
    // Starts the action asked for on a tile; the task runs on by itself. Expanding is the
    // strip's own business and does nothing here.
    void start(AttachmentStripAction action, const QString& attachmentId);

private:
    bool stillShows(const QString& attachmentId) const;

    std::optional<AttachmentStripTile> tileOf(const QString& attachmentId) const;

    QPointer<QWidget> view_;
    TileLookup lookup_;
    Services services_;
};

} // namespace quillory
