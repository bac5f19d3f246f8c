// Writes the ninety wallpaper pictures, drawn from their catalogue rows, into the given folder.
#include "application/services/wallpaper/app_background_image_catalog.h"
#include "wallpaper_painter.h"
#include "wallpaper_recipe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QtConcurrent>

#include <atomic>
#include <cstdio>

namespace {

// Fills a large window (up to 1920 px wide at a 16:10 ratio) without visible blockiness.
constexpr QSize kPictureSize{1920, 1200};

bool writePicture(const QString& directory, quillory::AppBackgroundImageId id)
{
    const auto definition = quillory::AppBackgroundImageCatalog::of(id);
    const QImage image = quillory::WallpaperPainter::paint(quillory::WallpaperRecipe::of(definition), kPictureSize);
    QSaveFile file(QDir(directory).filePath(QFileInfo(definition.assetPath).fileName()));
    return file.open(QIODevice::WriteOnly) && image.save(&file, "JPG", 88) && file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    const QString directory = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(directory)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    std::atomic<int> failures{0};
    // A copy: blockingMap spreads the work over the thread pool only for a sequence it may change.
    std::vector<quillory::AppBackgroundImageId> ids = quillory::AppBackgroundImageCatalog::ids();
    QtConcurrent::blockingMap(ids, [&](quillory::AppBackgroundImageId id) {
        if (!writePicture(directory, id)) {
            failures.fetch_add(1);
        }
    });
    if (failures.load() != 0) {
        std::fprintf(stderr, "%d pictures could not be written to %s\n", failures.load(), argv[1]);
        return 1;
    }
    return 0;
}
