#include "application/services/wallpaper/app_background_image_catalog.h"
#include "support/child_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

const QString kWallpaperMissing = QStringLiteral("The wallpaper could not be read");

// The program as `cmake --install` lays it out under a fresh prefix.
class InstalledProgram {
public:
    InstalledProgram()
    {
        QProcess install;
        install.start(QStringLiteral(QUILLORY_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(QUILLORY_BUILD_DIR), QStringLiteral("--prefix"),
                       prefix.path()});
        installed =
            install.waitForFinished(120'000) && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
        output = install.readAllStandardOutput() + install.readAllStandardError();
    }

    QString path(const QString& relative) const { return QDir(prefix.path()).filePath(relative); }

    // Starts the installed program offscreen on a library of its own with a wallpaper chosen, and
    // answers its log once `done` holds for it or `waitMs` has passed.
    QString runWithWallpaper(const std::function<bool(const QString& log)>& done, int waitMs) const
    {
        QTemporaryDir home;
        const QString root = QDir(home.path()).filePath(QStringLiteral("data/Quillory/Quillory"));
        QDir().mkpath(root);
        QFile preferences(QDir(root).filePath(QStringLiteral("preferences.json")));
        if (preferences.open(QIODevice::WriteOnly)) {
            const QString wallpaper = AppBackgroundImageCatalog::storageKeyOf(AppBackgroundImageCatalog::ids().front());
            preferences.write(QStringLiteral(R"({"app.selectedBackgroundImage": "%1"})").arg(wallpaper).toUtf8());
            preferences.close();
        }
        // The program is killed at the end, so its socket is left behind: in the sandbox's own
        // temporary folder, not the machine's.
        QProcess program;
        program.setProcessEnvironment(testing::ChildProcess::sandboxEnvironment(home.path()));
        // Started from elsewhere, so nothing is found through the working directory either.
        program.setWorkingDirectory(home.path());
        program.start(path(QStringLiteral("bin/quillory")));
        const QString logPath = QDir(root).filePath(QStringLiteral("logs/quillory.log"));
        QString log;
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < waitMs && program.state() != QProcess::NotRunning) {
            QTest::qWait(100);
            QFile file(logPath);
            log = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            if (done(log)) {
                break;
            }
        }
        EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
        program.kill();
        program.waitForFinished(5000);
        return log;
    }

    QTemporaryDir prefix;
    bool installed = false;
    QByteArray output;
};

// The program runs from the prefix alone: its wallpapers come from the prefix's share folder, never
// from the build tree that produced it.
TEST(InstalledProgramTest, TheInstalledProgramFindsItsWallpaperBesideItselfAndComesWithItsDesktopFiles)
{
    InstalledProgram installed;
    ASSERT_TRUE(installed.installed) << installed.output.toStdString();
    for (const char* file : {"bin/quillory", "share/applications/io.quillory.Quillory.desktop",
                             "share/icons/hicolor/scalable/apps/io.quillory.Quillory.svg",
                             "share/metainfo/io.quillory.Quillory.metainfo.xml"}) {
        EXPECT_TRUE(QFileInfo(installed.path(QString::fromLatin1(file))).isFile()) << file;
    }
    const QDir wallpapers(installed.path(QStringLiteral("share/quillory/assets/images/theme_backgrounds")));
    EXPECT_EQ(wallpapers.entryList(QDir::Files).size(), qsizetype(AppBackgroundImageCatalog::ids().size()));

    // The window has come up and read its wallpaper when the log says nothing is missing by then.
    const QString shown = installed.runWithWallpaper([](const QString&) { return false; }, 6000);
    EXPECT_FALSE(shown.isEmpty()) << "the program wrote no log";
    EXPECT_FALSE(shown.contains(kWallpaperMissing)) << shown.toStdString();

    // Without the prefix's assets the same start misses the wallpaper, and says so: nothing else
    // (the build tree included) stands in for them.
    ASSERT_TRUE(QDir().rename(installed.path(QStringLiteral("share/quillory")),
                              installed.path(QStringLiteral("share/quillory-away"))));
    const QString missing =
        installed.runWithWallpaper([](const QString& log) { return log.contains(kWallpaperMissing); }, 20000);
    EXPECT_TRUE(missing.contains(kWallpaperMissing)) << missing.toStdString();
}

} // namespace
} // namespace quillory
