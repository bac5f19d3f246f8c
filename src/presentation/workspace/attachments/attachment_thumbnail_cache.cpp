/*
 * Answers thumbnail requests from memory and starts a background decode for a key it does not
 * know. Such a key waits in pending_ until the decode ends, then its image goes to images_ or the
 * key to failed_. Each finished decode emits thumbnailsChanged, after which callers ask again.
 */
#include "presentation/workspace/attachments/attachment_thumbnail_cache.h"

#include "presentation/workspace/attachments/attachment_thumbnail_decoder.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace quillory {
namespace {

// Decoding is bound by the disk and by memory bandwidth; two readers keep a strip filling
// without starving the database worker and the rest of the machine.
constexpr int kDecoderThreads = 2;

} // namespace

AttachmentThumbnailCache::AttachmentThumbnailCache(std::optional<AppStorageLayout> layout, qsizetype budgetBytes,
                                                   QObject* parent)
    : QObject(parent)
    , layout_(std::move(layout))
    , images_(budgetBytes)
{
    pool_.setMaxThreadCount(kDecoderThreads);
}

AttachmentThumbnailCache::~AttachmentThumbnailCache()
{
    // Decodes not yet started are dropped; the running ones finish into watchers that are gone.
    pool_.clear();
    pool_.waitForDone();
}

std::optional<QImage> AttachmentThumbnailCache::thumbnail(const AttachmentDescriptor& descriptor, QSize pixelSize)
{
    const QString key = keyOf(descriptor, pixelSize);
    // The lookup also marks the entry as recently used. The returned QImage shares its pixels by
    // reference count, so it stays valid if the cache evicts the entry.
    if (const QImage* image = images_.object(key)) {
        return *image;
    }
    // Repeated paints must not queue the same decode twice, and a failed key is not tried again
    // while this cache lives.
    if (failed_.contains(key) || pending_.contains(key)) {
        return std::nullopt;
    }
    pending_.insert(key);
    auto* watcher = new QFutureWatcher<AttachmentThumbnailDecoder::Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, key] {
        const AttachmentThumbnailDecoder::Result result = watcher->result();
        watcher->deleteLater();
        pending_.remove(key);
        statistics_.largestDecodedPixels = std::max<qint64>(
            statistics_.largestDecodedPixels, qint64(result.decodedSize.width()) * result.decodedSize.height());
        if (result.decodedOnGuiThread) {
            ++statistics_.decodedOnGuiThread;
        }
        if (result.image.isNull()) {
            ++statistics_.failed;
            failed_.insert(key);
        } else {
            ++statistics_.decoded;
            statistics_.thumbnailBytes += result.image.sizeInBytes();
            // The cache owns the new image and charges its bytes: 96x96 at four bytes a pixel
            // costs 36864 of the budget.
            images_.insert(key, new QImage(result.image), result.image.sizeInBytes());
        }
        emit thumbnailsChanged();
    });
    // Set after the connect, so a quick decode cannot finish unnoticed. The task holds copies,
    // since the descriptor may be gone when it runs.
    watcher->setFuture(QtConcurrent::run(&pool_, [storagePath = descriptor.storagePath, layout = layout_, pixelSize] {
        return AttachmentThumbnailDecoder::decode(storagePath, layout, pixelSize);
    }));
    return std::nullopt;
}

bool AttachmentThumbnailCache::hasFailed(const AttachmentDescriptor& descriptor, QSize pixelSize) const
{
    return failed_.contains(keyOf(descriptor, pixelSize));
}

QString AttachmentThumbnailCache::keyOf(const AttachmentDescriptor& descriptor, QSize pixelSize)
{
    // The path goes in last, because a further arg() would replace text such as %1 inside it.
    return QStringLiteral("%1x%2:%3").arg(pixelSize.width()).arg(pixelSize.height()).arg(descriptor.storagePath);
}

} // namespace quillory
