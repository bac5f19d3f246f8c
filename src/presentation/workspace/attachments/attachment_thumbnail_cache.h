#pragma once

#include "domain/models/attachment_descriptor.h"
#include "infrastructure/storage/app_storage_layout.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>

#include <optional>

namespace quillory {

// The decoded thumbnails of attachment tiles, shared by every strip of a workspace. A thumbnail
// asked for and not yet known is decoded on a small pool of its own, never on the GUI thread;
// thumbnailsChanged() tells the strips to repaint. Least recently used thumbnails go first when
// the budget is spent.
class AttachmentThumbnailCache final : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype kDefaultBudgetBytes = 24 * 1024 * 1024;

    struct Statistics {
        int decoded = 0;
        int failed = 0;
        int decodedOnGuiThread = 0;
        // The largest image a reader produced, in pixels: a thumbnail's, not the original's.
        qint64 largestDecodedPixels = 0;
        // The pixel bytes of every thumbnail decoded so far.
        qint64 thumbnailBytes = 0;
    };

    explicit AttachmentThumbnailCache(std::optional<AppStorageLayout> layout,
                                      qsizetype budgetBytes = kDefaultBudgetBytes, QObject* parent = nullptr);
    ~AttachmentThumbnailCache() override;

    // The thumbnail of `pixelSize` device pixels, or none while it loads and when the file cannot
    // be shown as an image (the tile then shows its label). Starts the decode when needed.
    std::optional<QImage> thumbnail(const AttachmentDescriptor& descriptor, QSize pixelSize);
    bool hasFailed(const AttachmentDescriptor& descriptor, QSize pixelSize) const;
    int pendingCount() const { return int(pending_.size()); }
    const Statistics& statistics() const { return statistics_; }

signals:
    void thumbnailsChanged();

private:
    static QString keyOf(const AttachmentDescriptor& descriptor, QSize pixelSize);

    std::optional<AppStorageLayout> layout_;
    QCache<QString, QImage> images_;
    QSet<QString> failed_;
    QSet<QString> pending_;
    QThreadPool pool_;
    Statistics statistics_;
};

} // namespace quillory
