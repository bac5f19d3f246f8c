// Entry point of every test executable: an offscreen QApplication, and per-process private
// home, data and config directories so that no test can reach the user's real library.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir sandbox(QDir::tempPath() + QStringLiteral("/quillory-tests-XXXXXX"));
    if (!sandbox.isValid()) {
        return EXIT_FAILURE;
    }
    const QByteArray root = QFile::encodeName(sandbox.path());
    qputenv("HOME", root);
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_CACHE_HOME", root + "/cache");

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillory"));
    QApplication::setApplicationName(QStringLiteral("QuilloryTests"));

    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
