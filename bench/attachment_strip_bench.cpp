// A prompt with 200 photo attachments of 12 megapixels each, shown expanded: the strip must paint
// its first frame at once, with labels where thumbnails are not yet decoded, and decode every
// thumbnail scaled and off the GUI thread. Measured against decoding one of the photos at full
// size, which is what a strip that decoded on the GUI thread would pay per tile.
#include "benchmark_ratio.h"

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

void BM_StripFirstFrameOf200Photos(benchmark::State& state)
{
    PhotoLibrary& photos = library();
    const AppStorageLayout layout(photos.root.path());
    qint64 peak = 0;
    AttachmentThumbnailCache::Statistics statistics;
    qint64 allDecodedMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::processEvents();
        resetPeakResident();
        auto thumbnails = std::make_unique<AttachmentThumbnailCache>(layout);
        AttachmentStripModel model;
        model.setShowAll(true);
        AttachmentStripView view(model, *thumbnails);
        QElapsedTimer sinceStart;
        state.ResumeTiming();

        sinceStart.start();
        model.setAttachments(photos.rows);
        view.resize(900, view.heightForWidth(900));
        QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&frame);
        benchmark::DoNotOptimize(frame.bits());

        state.PauseTiming();
        // Not timed: the thumbnails landing, for the memory and decode figures.
        while (thumbnails->pendingCount() > 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        allDecodedMs = sinceStart.elapsed();
        view.render(&frame);
        peak = peakResidentBytes();
        statistics = thumbnails->statistics();
        state.ResumeTiming();
    }
    constexpr double mebibyte = 1024.0 * 1024.0;
    state.counters["peak_rss_MiB"] = double(peak) / mebibyte;
    state.counters["thumbnails_MiB"] = double(statistics.thumbnailBytes) / mebibyte;
    state.counters["full_size_MiB"] = double(kPhotoSize.width()) * kPhotoSize.height() * 4 * kAttachments / mebibyte;
    state.counters["largest_decode_px"] = double(statistics.largestDecodedPixels);
    state.counters["gui_thread_decodes"] = statistics.decodedOnGuiThread;
    state.counters["decoded"] = statistics.decoded;
    state.counters["all_thumbnails_ms"] = double(allDecodedMs);
    if (statistics.decodedOnGuiThread != 0 || statistics.decoded != kAttachments) {
        state.SkipWithError("thumbnails were decoded on the GUI thread or not at all");
    }
}

void BM_FullSizeDecodeOfOnePhoto(benchmark::State& state)
{
    const QString path = library().firstPath;
    for (auto _ : state) {
        QImageReader reader(path);
        const QImage image = reader.read();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_StripFirstFrameOf200Photos)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FullSizeDecodeOfOnePhoto)->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio stripFirstFrameRatio{"first frame of a 200-photo strip", "BM_StripFirstFrameOf200Photos",
                                                 "BM_FullSizeDecodeOfOnePhoto", 1.0};

} // namespace quillory
