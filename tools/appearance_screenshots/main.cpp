// Draws the appearance views under three contrasting themes, with and without a wallpaper, and
// the two drawer menus, into PNG files of the given folder.
#include "appearance_showcase.h"

#include "application/services/theme/app_theme_catalog.h"
#include "presentation/appearance/drawer_selector_tile.h"

#include <QApplication>
#include <QDir>
#include <QSaveFile>
#include <QTest>

#include <cstdio>

namespace {

// Pending events are handled first so that the grab shows the latest layout and colours. QSaveFile
// replaces the target only on `commit`, which is reached only if encoding succeeded, so a failure
// leaves an earlier picture intact.
bool save(QWidget& window, const QString& path)
{
    QCoreApplication::processEvents();
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && window.grab().save(&file, "PNG") && file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, which picks its platform when constructed. It overrides the
    // environment, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Checked after QApplication has removed the options it recognises, so `-style fusion out`
    // still counts as one argument.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    quillory::AppearanceShowcase showcase;
    showcase.window().show();
    bool written = true;
    using quillory::AppBackgroundImageId;
    using quillory::AppThemeId;
    // Three themes, each plain and then with the wallpaper, give six files.
    for (const auto id : {AppThemeId::vibing, AppThemeId::poenari, AppThemeId::aurora}) {
        showcase.theme().selectTheme(id);
        for (const bool withWallpaper : {false, true}) {
            showcase.wallpaper().selectImage(withWallpaper ? std::optional(AppBackgroundImageId::coralFlow)
                                                           : std::nullopt);
            // Past the theme's transition.
            QTest::qWait(260);
            const QString name = QStringLiteral("appearance-%1-%2.png")
                                     .arg(quillory::AppThemeCatalog::nameOf(id),
                                          withWallpaper ? QStringLiteral("wallpaper") : QStringLiteral("plain"));
            // `save` stands on the left so that it still runs after an earlier failure; the other
            // way round, one failed file would skip the rest.
            written = save(showcase.window(), out.filePath(name)) && written;
        }
    }
    // The loop ended on aurora with the wallpaper on, which is the state this picture shows.
    showcase.themeTile().openMenu(false);
    written = save(showcase.window(), out.filePath(QStringLiteral("theme-menu-aurora.png"))) && written;
    // Escape goes to whichever widget has the focus, to dismiss the theme menu before the next
    // picture.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    showcase.theme().selectTheme(AppThemeId::vibing);
    QTest::qWait(260);
    showcase.wallpaperTile().openMenu(false);
    written = save(showcase.window(), out.filePath(QStringLiteral("wallpaper-menu-vibing.png"))) && written;
    // Exit code 1 means at least one picture failed, while 2 above is kept for wrong usage.
    return written ? 0 : 1;
}
