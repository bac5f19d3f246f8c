// A prompt with 200 photo attachments of 12 megapixels each, shown expanded: the strip must paint
// its first frame at once, with labels where thumbnails are not yet decoded, and decode every
// thumbnail scaled and off the GUI thread. Measured against decoding one of the photos at full
// size, which is what a strip that decoded on the GUI thread would pay per tile, both timed in one
// loop:
//
//   BM_StripFirstFrameOf200Photos  full_size_decode  One of the photos read at full size.
//                                  strip             From the attachments handed to a new strip
//                                                    to its first frame rendered at 900 wide.
//                                                    Waiting for the thumbnails to land (for the
//                                                    memory and decode figures) is not timed.
#include "benchmark_ratio.h"
#include "paired_timing.h"

#include "presentation/workspace/attachments/attachment_strip_layout.h"
#include "presentation/workspace/attachments/attachment_strip_model.h"
#include "presentation/workspace/attachments/attachment_strip_view.h"
#include "presentation/workspace/attachments/attachment_thumbnail_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace quillory {
namespace {

constexpr int kAttachments = 200;
constexpr QSize kPhotoSize(4000, 3000);

// The peak resident set of the process (VmHWM), in bytes, and its reset: writing 5 to
// clear_refs starts the peak over from the current resident set.
qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
        }
    }
    return -1;
}

void resetPeakResident()
{
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// The photo library: one 12-megapixel JPEG with enough detail to decode like a photo, stored
// 200 times under the storage root's attachments directory.
struct PhotoLibrary {
    PhotoLibrary()
    {
        const QString directory = root.filePath(QStringLiteral("attachments/ph"));
        QDir().mkpath(directory);
        const QString first = QDir(directory).filePath(QStringLiteral("photo_0.jpg"));
        {
            QImage photo(kPhotoSize, QImage::Format_RGB32);
            QPainter painter(&photo);
            QLinearGradient sky(0, 0, kPhotoSize.width(), kPhotoSize.height());
            sky.setColorAt(0, QColor(40, 90, 160));
            sky.setColorAt(1, QColor(230, 160, 90));
            painter.fillRect(photo.rect(), sky);
            QRandomGenerator random(7);
            for (int i = 0; i < 4000; ++i) {
                painter.setPen(QColor::fromRgb(random.generate()));
                painter.drawLine(random.bounded(kPhotoSize.width()), random.bounded(kPhotoSize.height()),
                                 random.bounded(kPhotoSize.width()), random.bounded(kPhotoSize.height()));
            }
            painter.end();
            QImageWriter writer(first, "jpeg");
            writer.setQuality(85);
            writer.write(photo);
        }
        for (int i = 0; i < kAttachments; ++i) {
            const QString name = QStringLiteral("photo_%1.jpg").arg(i);
            if (i > 0) {
                QFile::copy(first, QDir(directory).filePath(name));
            }
            Attachment row;
            row.id = QStringLiteral("attachment-%1").arg(i);
            row.dialogId = QStringLiteral("dialog-1");
            row.originalFilename = name;
            row.mimeType = QStringLiteral("image/jpeg");
            row.storagePath = QStringLiteral("attachments/ph/") + name;
            rows.push_back(row);
        }
        firstPath = first;
    }

    QTemporaryDir root;
    QString firstPath;
    std::vector<Attachment> rows;
};

PhotoLibrary& library()
{
    static auto* made = new PhotoLibrary;
    return *made;
}

// A new strip showing all its attachments, over a thumbnail cache of its own.
struct ShownStrip {
    explicit ShownStrip(const AppStorageLayout& layout)
        : thumbnails(layout)
    {
        model.setShowAll(true);
        view = std::make_unique<AttachmentStripView>(model, thumbnails);
    }

    AttachmentThumbnailCache thumbnails;
    AttachmentStripModel model;
    std::unique_ptr<AttachmentStripView> view;
};

// What the strip's thumbnails came to once they had all landed.
struct StripFigures {
    qint64 peakResident = 0;
    AttachmentThumbnailCache::Statistics statistics;
    qint64 allDecodedMs = 0;
};

// Hands the photos to `strip` and renders its first frame, answering the seconds that took; then,
// not timed, waits for the thumbnails to land, for the memory and decode figures.
double showPhotos(ShownStrip& strip, const PhotoLibrary& photos, StripFigures& figures)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    strip.model.setAttachments(photos.rows);
    strip.view->resize(900, strip.view->heightForWidth(900));
    QImage frame(strip.view->size(), QImage::Format_ARGB32_Premultiplied);
    strip.view->render(&frame);
    benchmark::DoNotOptimize(frame.bits());
    const double seconds = double(sinceStart.nsecsElapsed()) / 1e9;

    while (strip.thumbnails.pendingCount() > 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    figures.allDecodedMs = sinceStart.elapsed();
    strip.view->render(&frame);
    figures.peakResident = peakResidentBytes();
    figures.statistics = strip.thumbnails.statistics();
    return seconds;
}

// One of the photos read at full size, as a strip that decoded on the GUI thread would read it.
void decodeAtFullSize(const QString& path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    benchmark::DoNotOptimize(image.constBits());
}

void BM_StripFirstFrameOf200Photos(benchmark::State& state)
{
    const PhotoLibrary& photos = library();
    const AppStorageLayout layout(photos.root.path());
    std::unique_ptr<ShownStrip> strip;
    StripFigures figures;
    // Each run shows the photos in a strip of its own, made untimed just before it.
    const auto newStrip = [&] {
        QCoreApplication::processEvents();
        resetPeakResident();
        strip = std::make_unique<ShownStrip>(layout);
    };
    const auto showInStrip = [&] {
        const double seconds = showPhotos(*strip, photos, figures);
        strip.reset();
        return seconds;
    };
    bench::PairedTiming timing(
        state, {{"full_size_decode", [&] { decodeAtFullSize(photos.firstPath); }}, {"strip", showInStrip, newStrip}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    constexpr double mebibyte = 1024.0 * 1024.0;
    state.counters["peak_rss_MiB"] = double(figures.peakResident) / mebibyte;
    const AttachmentThumbnailCache::Statistics& statistics = figures.statistics;
    state.counters["thumbnails_MiB"] = double(statistics.thumbnailBytes) / mebibyte;
    state.counters["full_size_MiB"] = double(kPhotoSize.width()) * kPhotoSize.height() * 4 * kAttachments / mebibyte;
    state.counters["largest_decode_px"] = double(statistics.largestDecodedPixels);
    state.counters["gui_thread_decodes"] = statistics.decodedOnGuiThread;
    state.counters["decoded"] = statistics.decoded;
    state.counters["all_thumbnails_ms"] = double(figures.allDecodedMs);
    if (statistics.decodedOnGuiThread != 0 || statistics.decoded != kAttachments) {
        state.SkipWithError("thumbnails were decoded on the GUI thread or not at all");
    }
}

} // namespace

BENCHMARK(BM_StripFirstFrameOf200Photos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

const bench::BenchmarkRatio stripFirstFrameRatio{"first frame of a 200-photo strip", "BM_StripFirstFrameOf200Photos",
                                                 "strip", 1.0};

} // namespace quillory
