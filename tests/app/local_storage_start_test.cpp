#include "app/startup/startup_sequence.h"

#include "app/app_home.h"
#include "app/app_window.h"
#include "app/quillory_app.h"
#include "app/storage_scoped_app.h"
#include "app/wait_until_storage_scope_idle.h"
#include "app/workspace_scoped_app.h"
#include "application/services/window_placement/create_platform_window_mode_geometry_coordinator.h"
#include "core/utils/app_logger.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/storage/app_storage_root_loader.h"
#include "presentation/app_shell/app_bootstrap_error_screen.h"
#include "support/manual_timer_factory.h"
#include "support/recording_app_log_sink.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

#include <iostream>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The program started as a user would start it, on the real storage-root loader: "support" stands
// for the application-support directory, and the root is either that folder or a chosen one.
class LocalStorageStartTest : public ::testing::Test {
protected:
    ~LocalStorageStartTest() override { QCoro::waitFor(logger_.close()); }

    QString supportPath() const { return root_.filePath("support"); }

    void start(const QString& rootOverride = {})
    {
        StartupSequence::Dependencies dependencies;
        dependencies.logger = &logger_;
        dependencies.applyPendingNewInstallReset = []() -> QCoro::Task<bool> { co_return false; };
        dependencies.openPreferences = [this] {
            return std::make_unique<JsonFilePreferenceStore>(root_.filePath("preferences.json"));
        };
        dependencies.createWindowModeGeometryCoordinator = createPlatformWindowModeGeometryCoordinator;
        dependencies.loadStorageLayout = [this, rootOverride]() -> QCoro::Task<AppStorageLayout> {
            const AppStorageRootLoader loader(supportPath(), rootOverride, clock_);
            QCoro::Task<AppStorageLayout> loading = loader.loadConfigured();
            co_return co_await std::move(loading);
        };
        dependencies.brightness = [] { return PlatformBrightness::light; };
        dependencies.clock = &clock_;
        dependencies.timers = &timers_;
        startup_ = std::make_unique<StartupSequence>(dependencies);
        QCoro::waitFor(startup_->run());
    }

    void stop()
    {
        if (startup_ && startup_->app() != nullptr && home().storageScopedApp() != nullptr) {
            testing::waitUntilStorageScopeIdle(*home().storageScopedApp());
        }
        startup_.reset();
    }

    AppHome& home() { return startup_->app()->shell().home(); }

    // The error screen shown under the storage scope or in its place.
    AppBootstrapErrorScreen* shownErrorScreen()
    {
        AppBootstrapErrorScreen* screen = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                screen =
                    startup_->window()->findChild<AppBootstrapErrorScreen*>(QStringLiteral("appBootstrapErrorScreen"));
                return screen != nullptr && screen->isVisible();
            },
            10000);
        return screen;
    }

    std::vector<AppLogEntry> errors()
    {
        QCoro::waitFor(logger_.flush());
        std::vector<AppLogEntry> found;
        for (const auto& entry : *entries_) {
            if (entry.level == AppLogLevel::error) {
                found.push_back(entry);
            }
        }
        return found;
    }

    // Every file below the folder with a digest of its bytes, so that any change shows.
    QMap<QString, QString> filesBelow(const QString& path) const
    {
        QMap<QString, QString> files;
        QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile reading(file);
            reading.open(QIODevice::ReadOnly);
            files.insert(file,
                         QString::fromLatin1(
                             QCryptographicHash::hash(reading.readAll(), QCryptographicHash::Sha256).toHex().left(16)));
        }
        return files;
    }

    testing::TemporaryStorageRoot root_;
    AppLogger logger_;
    std::shared_ptr<std::vector<AppLogEntry>> entries_ = testing::RecordingAppLogSink::attachTo(logger_);
    testing::ManualClock clock_{1'700'000'000'000};
    testing::ManualTimerFactory timers_{clock_};
    std::unique_ptr<StartupSequence> startup_;
};

TEST_F(LocalStorageStartTest, TheFirstStartLaysOutTheLibraryAndKeepsOneDeviceIdentifier)
{
    start();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return startup_->window()->findChild<WorkspaceScopedApp*>() != nullptr; }, 10000));
    EXPECT_TRUE(QFileInfo(supportPath() + "/data.sqlite").isFile());
    EXPECT_TRUE(QFileInfo(supportPath() + "/attachments").isDir());
    EXPECT_TRUE(QFileInfo(supportPath() + "/thumbnails").isDir());
    const auto deviceId = JsonFilePreferenceStore(root_.filePath("preferences.json")).getString("sync_push.device_id");
    ASSERT_TRUE(deviceId);
    EXPECT_TRUE(QRegularExpression("^device-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                    .match(*deviceId)
                    .hasMatch())
        << deviceId->toStdString();
    EXPECT_TRUE(errors().empty());
    stop();

    start();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return startup_->window()->findChild<WorkspaceScopedApp*>() != nullptr; }, 10000));
    EXPECT_EQ(JsonFilePreferenceStore(root_.filePath("preferences.json")).getString("sync_push.device_id"), deviceId);
    stop();
}

// An empty library file at `path`, as the program's first start writes it.
void createLibraryFile(const QString& path)
{
    AppDatabase database(path, SystemClock::shared());
    QCoro::Task<int> opening = database.read<int>([](SqliteConnection&) { return 0; });
    testing::runToCompletion(std::move(opening));
    QCoro::Task<> closing = database.close();
    testing::runToCompletion(std::move(closing));
}

constexpr QFile::Permissions kReadOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kReadOnlyFolder =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// Plants a valid library and leaves `entry` below its folder (the folder itself when empty) with
// `permissions`.
std::function<QString(const QString& folder)> readOnlyLibrary(QString entry, QFile::Permissions permissions)
{
    return [entry = std::move(entry), permissions](const QString& folder) {
        QDir().mkpath(folder + "/attachments");
        QDir().mkpath(folder + "/thumbnails");
        createLibraryFile(folder + "/data.sqlite");
        QFile::setPermissions(folder + entry, permissions);
        return folder;
    };
}

TEST_F(LocalStorageStartTest, EachPlantedFaultShowsItsOwnSentenceAndLogsOneErrorWithoutChangingTheLibrary)
{
    struct Case {
        const char* name;
        // Plants the fault below the case's folder and answers the root to start on.
        std::function<QString(const QString& folder)> plant;
        // Texts the sentence on the screen must hold.
        QStringList sentence;
        // File permissions do not stop the superuser, so a read-only library cannot be planted then.
        bool needsPermissions = false;
    };
    const Case cases[] = {
        {"the database is read-only",
         readOnlyLibrary("/data.sqlite", kReadOnlyFile),
         {"/data.sqlite is read-only"},
         true},
        // SQLite cannot make its journal files beside a valid library in a folder the user may
        // not write; the screen must say so rather than call the library foreign.
        {"the library's folder is read-only",
         readOnlyLibrary("", kReadOnlyFolder),
         {"The folder ", "/the library's folder is read-only that holds the library is read-only",
          "allow writing to the folder"},
         true},
        // The last session never closed the library and its log is not the library's own (the
        // file was replaced under it): replayed, it leaves a file that fails SQLite's quick check,
        // which must show the error screen rather than open what is left as a library.
        {"a log of another file lies beside it",
         [](const QString& folder) {
             QDir().mkpath(folder + "/attachments");
             QDir().mkpath(folder + "/thumbnails");
             const auto library = [](const QString& path, const QString& prefix, int tasks, int titleLength) {
                 createLibraryFile(path);
                 auto writer = std::make_unique<SqliteConnection>(path);
                 for (int task = 0; task < tasks; ++task) {
                     writer->execute(QStringLiteral("INSERT INTO conversations (id, project_id, title, created_at, "
                                                    "updated_at, last_activity_at) VALUES (?, 'project_no_project', "
                                                    "?, 1, 1, 1)"),
                                     {prefix + QString::number(task), QString(titleLength, QLatin1Char('t'))});
                 }
                 return writer;
             };
             library(folder + "/data.sqlite", QStringLiteral("kept-"), 40, 700).reset();
             // Another library whose last edit waits in its log, as a killed program leaves it.
             const QString other = folder + "-other/data.sqlite";
             {
                 auto writer = library(other, QStringLiteral("task-"), 60, 400);
                 writer->executeScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
                 writer->keepWriteAheadLogOnClose();
                 writer->execute(QStringLiteral("UPDATE conversations SET title = 'edited' WHERE id = 'task-30'"));
             }
             QFile::copy(other + "-wal", folder + "/data.sqlite-wal");
             return folder;
         },
         {"/data.sqlite is damaged and cannot be opened"}},
        // A library that lacks tables its schema version has (dropped, or written by something
        // else): upgrading or opening it as it is leaves every later read of those tables failing.
        {"a table of its version is missing",
         [](const QString& folder) {
             QDir().mkpath(folder + "/attachments");
             QDir().mkpath(folder + "/thumbnails");
             createLibraryFile(folder + "/data.sqlite");
             SqliteConnection(folder + "/data.sqlite")
                 .executeScript(QStringLiteral("DROP TABLE dialog_tags; DROP TABLE tags;"));
             return folder;
         },
         {"/data.sqlite is damaged and cannot be opened"}},
        {"attachments is a file",
         [](const QString& folder) {
             QDir().mkpath(folder);
             QFile file(folder + "/attachments");
             file.open(QIODevice::WriteOnly);
             file.write("not a folder");
             return folder;
         },
         {"/attachments is a file, not a folder."}},
        {"the database is random bytes",
         [](const QString& folder) {
             QDir().mkpath(folder);
             QFile file(folder + "/data.sqlite");
             file.open(QIODevice::WriteOnly);
             QByteArray bytes(8192, Qt::Uninitialized);
             QRandomGenerator generator(7);
             for (char& byte : bytes) {
                 byte = static_cast<char>(generator.bounded(256));
             }
             file.write(bytes);
             return folder;
         },
         {"/data.sqlite is not a Quillory library"}},
        {"the root is a file",
         [](const QString& folder) {
             QDir().mkpath(QFileInfo(folder).path());
             QFile file(folder);
             file.open(QIODevice::WriteOnly);
             file.write("a file where the library should be");
             return folder;
         },
         {" is a file, not a folder."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsPermissions && ::geteuid() == 0) {
            std::cout << "[ NOTE     ] left out when run as the superuser: " << c.name << std::endl;
            continue;
        }
        const QString folder = root_.filePath(QStringLiteral("roots/") + c.name);
        const QString rootPath = c.plant(folder);
        const auto before = filesBelow(root_.filePath("roots"));
        entries_->clear();

        start(rootPath);

        AppBootstrapErrorScreen* screen = shownErrorScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->titleText(), "Quillory could not open its local storage.");
        ASSERT_TRUE(screen->errorText());
        for (const QString& part : c.sentence) {
            EXPECT_TRUE(screen->errorText()->contains(part)) << screen->errorText()->toStdString();
        }
        EXPECT_FALSE(screen->errorText()->contains("legacy compatibility keys"));
        const auto logged = errors();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged.front().category, "storage");
        EXPECT_EQ(logged.front().message, "local storage could not be opened");
        EXPECT_TRUE(formatAppLogEntry(logged.front()).contains(rootPath)) << "the log names the path";
        stop();
        // Every file is as it was; SQLite may leave its empty journal files beside a file it could
        // only read.
        auto after = filesBelow(root_.filePath("roots"));
        for (auto it = after.begin(); it != after.end();) {
            const bool scratch = !before.contains(it.key()) &&
                                 (it.key().endsWith("-wal") || it.key().endsWith("-shm")) &&
                                 QFileInfo(it.key()).size() <= 32768;
            it = scratch ? after.erase(it) : std::next(it);
        }
        EXPECT_EQ(after, before);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
}

// File permissions do not stop the superuser, so when the suite runs as root the fault cases that
// need them run again as an ordinary user, in a child process of this same suite.
TEST_F(LocalStorageStartTest, ThePermissionFaultsRunAsAnOrdinaryUserWhenTheSuiteRunsAsTheSuperuser)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the permission faults ran as this user";
    }
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        GTEST_SKIP() << "setpriv is needed to run as another user";
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(setpriv,
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                 QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=LocalStorageStartTest."
                                "EachPlantedFaultShowsItsOwnSentenceAndLogsOneErrorWithoutChangingTheLibrary")});
    ASSERT_TRUE(child.waitForFinished(180000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("left out when run as the superuser")) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
} // namespace quillory
