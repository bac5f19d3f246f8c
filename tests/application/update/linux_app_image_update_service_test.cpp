/*
 * Runs the AppImage update service against real files, real child processes and a local HTTP
 * server. The fixture builds a temporary installation from two shell scripts, one playing the
 * bundled updater and one the AppImage, and points APPDIR and APPIMAGE at them through a map. A
 * check runs the updater, takes its exit code as the answer and, when an update is announced,
 * confirms over HTTP that the file can be fetched. Tests steer it by rewriting the scripts, the
 * environment or the server's handler, then look at the outcome, the logged warnings and the file
 * the updater leaves behind. The last test covers the address rules on their own.
 */
#include "application/services/update/linux_app_image_update_service.h"

#include "application/services/update/update_restart_guard.h"
#include "core/utils/app_logger.h"
#include "infrastructure/update/io_linux_app_image_update_process_launcher.h"
#include "infrastructure/update/io_linux_app_image_update_remote_probe.h"
#include "infrastructure/update/linux_app_image_runtime_environment.h"
#include "infrastructure/update/linux_app_image_update_file_system.h"
#include "infrastructure/update/update_address_policy.h"
#include "support/loopback_http_server.h"
#include "support/recording_app_log_sink.h"
#include "support/run_to_completion.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace quillory {
namespace {

using namespace std::chrono_literals;

class MapEnvironment final : public LinuxAppImageRuntimeEnvironment {
public:
    // Keeps an unset variable (nullopt) apart from one set to empty text, which the test of
    // unusable installations puts into APPIMAGE.
    std::optional<QString> value(const QString& name) const override
    {
        return values.contains(name) ? std::optional(values.value(name)) : std::nullopt;
    }
    QHash<QString, QString> values;
};

// Creates the parent folders and replaces any earlier script at the path. Permission sets passed
// here need WriteOwner, or a later call could not open the same file again to rewrite it. A failed
// ASSERT returns from this helper alone, not from the test that called it.
void writeScript(const QString& path, const QByteArray& body, QFile::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    // Set last and explicitly, so a test can have a script that is present but not executable.
    file.setPermissions(permissions);
}

constexpr auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// A temporary AppImage: $APPDIR with the bundled updater script, and an AppImage file that answers
// "--appimage-updateinformation". The updater leaves its arguments in "updater.args".
class LinuxAppImageUpdateServiceTest : public ::testing::Test {
protected:
    LinuxAppImageUpdateServiceTest()
    {
        // The recording sink is attached by a member initializer, so it is already in place when
        // the logger is initialized here.
        testing::runToCompletion(logger.initialize());
        environment.values = {{"APPDIR", appDir()}, {"APPIMAGE", appImage()}};
        setUpdater("exit 0");
        // The default information names a zsync file on the loopback server, which plain http is
        // allowed for. The server member must therefore be constructed before this body runs.
        setUpdateInformation("zsync|" + server.url("/Quillory.AppImage.zsync").toEncoded());
    }
    ~LinuxAppImageUpdateServiceTest() override { testing::runToCompletion(logger.close()); }

    QString appDir() const { return root.filePath("squashfs-root"); }
    QString appImage() const { return root.filePath("apps/Quillory.AppImage"); }
    QString updaterArgs() const { return root.filePath("updater.args"); }

    // Installs an updater that first records its arguments and then runs the given shell lines, so
    // those lines decide the exit code, the output and how long it runs. The arguments are written
    // before the behaviour, which means the file appears even for an updater that never ends.
    void setUpdater(const QByteArray& behaviour, QFile::Permissions permissions = executable)
    {
        // Written aside and renamed, so that a test waiting for the file of an updater left running
        // never reads it between its creation and the write.
        const QByteArray args = updaterArgs().toUtf8();
        // The path is put between single quotes in the script, so the temporary folder's name must
        // not contain one. The rename runs only if the write succeeded.
        writeScript(appDir() + "/usr/bin/AppImageUpdate",
                    "echo \"$@\" > '" + args + ".part' && mv '" + args + ".part' '" + args + "'\n" + behaviour,
                    permissions);
    }
    // Rewrites the AppImage script to print this information. The single quotes keep the shell
    // from reading "|" as a pipe or "*" as a file pattern.
    void setUpdateInformation(const QByteArray& information)
    {
        writeScript(appImage(), "[ \"$1\" = --appimage-updateinformation ] && echo '" + information + "'", executable);
    }

    // The service works on the fixture's own environment, launcher and probe, so a test can change
    // these after creating it. The timeouts are a few seconds at most, which bounds the test whose
    // updater never exits.
    LinuxAppImageUpdateService makeService()
    {
        return LinuxAppImageUpdateService(
            ResolvedUpdateConfiguration::resolve("86400", std::nullopt, "", UpdateHostPlatform::linux, "stable"), guard,
            logger, {environment, fileSystem, launcher, probe}, LinuxAppImageUpdateTimeouts{400ms, 2000ms, 5000ms});
    }

    // Uses a new service for each check, so no status from an earlier check can influence the
    // next. Tests that look at status() afterwards create their own service instead.
    UpdateCheckOutcome check()
    {
        LinuxAppImageUpdateService service = makeService();
        return testing::runToCompletion(service.checkForUpdates(true)).outcome;
    }

    // Returns copies, so the result stays valid and unchanged when the log is cleared or grows
    // later.
    std::vector<AppLogEntry> warnings() const
    {
        std::vector<AppLogEntry> found;
        for (const AppLogEntry& entry : *entries) {
            if (entry.level == AppLogLevel::warning) {
                found.push_back(entry);
            }
        }
        return found;
    }

    QTemporaryDir root;
    testing::LoopbackHttpServer server;
    MapEnvironment environment;
    IoLinuxAppImageUpdateFileSystem fileSystem;
    IoLinuxAppImageUpdateProcessLauncher launcher;
    IoLinuxAppImageUpdateRemoteProbe probe;
    int guardRuns = 0;
    // The first callback only counts its runs, which lets a test see that the preparation for a
    // restart took place; the second is left empty.
    UpdateRestartGuard guard{[this]() -> QCoro::Task<> {
                                 ++guardRuns;
                                 co_return;
                             },
                             {}};
    AppLogger logger;
    // Must stay below the logger, because members are initialized in declaration order and this
    // one attaches to it.
    std::shared_ptr<std::vector<AppLogEntry>> entries = testing::RecordingAppLogSink::attachTo(logger);
};

TEST_F(LinuxAppImageUpdateServiceTest, TheUpdatersExitCodeDecides)
{
    // Serves zsync text headers, a blank line and then binary bytes, as the real format does. The
    // URL header is relative and resolves against the zsync file's own address, so
    // "releases/Quillory.AppImage" becomes "/releases/Quillory.AppImage".
    server.setHandler([this](const testing::LoopbackHttpServer::Request& request) {
        if (request.target == "/Quillory.AppImage.zsync") {
            return testing::LoopbackHttpServer::Response{200,
                                                         {},
                                                         "zsync: 0.6.2\nFilename: Quillory.AppImage\n"
                                                         "URL: releases/Quillory.AppImage\n\n\x01\x02",
                                                         false};
        }
        // The target refuses HEAD but serves a one-byte range.
        return testing::LoopbackHttpServer::Response{request.method == "HEAD" ? 405 : 206, {}, "x", false};
    });
    EXPECT_EQ(check(), UpdateCheckOutcome::upToDate);
    // The arguments file proves that the answer came from running the script, not from an earlier
    // exit.
    EXPECT_TRUE(QFile::exists(updaterArgs()));

    setUpdater("exit 1");
    EXPECT_EQ(check(), UpdateCheckOutcome::updateAvailable);
    // The client may resend a request on a connection the server closed, so the order is checked,
    // not the count.
    const auto& requests = server.requests();
    // At least three requests are needed: the zsync file, a HEAD for the target, and the ranged
    // GET that follows when HEAD is answered with 405.
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests.front().target, "/Quillory.AppImage.zsync");
    const auto head = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.method == "HEAD"; });
    ASSERT_NE(head, requests.end());
    EXPECT_EQ(head->target, "/releases/Quillory.AppImage");
    EXPECT_EQ(requests.back().method, "GET");
    // "bytes=0-0" asks for the first byte alone, enough to prove the target can be served without
    // downloading it.
    EXPECT_EQ(requests.back().header("range"), "bytes=0-0");

    setUpdater("echo broken >&2; exit 2");
    EXPECT_EQ(check(), UpdateCheckOutcome::checkFailed);
    const std::vector<AppLogEntry> logged = warnings();
    // The log was not cleared in this test, so a count of one also shows that exit codes 0 and 1
    // logged no warning.
    ASSERT_EQ(logged.size(), 1u);
    const AppLogEntry& failure = logged[0];
    EXPECT_EQ(failure.message, "appimage update availability check failed");
    EXPECT_EQ(failure.details.begin().key(), "channel");
    EXPECT_EQ(failure.details["exitCode"], 2);
    EXPECT_EQ(failure.details["stderr"], "broken\n");
}

TEST_F(LinuxAppImageUpdateServiceTest, AnUpdateIsOnlyReportedWhenItsFileCanBeFetched)
{
    setUpdater("exit 1");
    struct Case {
        const char* name;
        QByteArray information;
        int zsyncStatus;
        QString reason;
    };
    // The updater announces an update in each row, so the failure has to come from the
    // confirmation afterwards. The first two rows are refused for their update information,
    // whatever the server would answer; the last two get as far as the zsync request, one failing
    // on status 404 and one on a body without a URL line.
    const Case cases[] = {
        {"another transport", "gh-releases-zsync|owner|repo|latest|Quillory-*.AppImage.zsync", 200,
         "missing or unsupported zsync update information"},
        {"plain http off loopback", "zsync|http://updates.example.com/Quillory.AppImage.zsync", 200,
         "missing or unsupported zsync update information"},
        {"metadata missing", "zsync|" + server.url("/Quillory.AppImage.zsync").toEncoded(), 404,
         "zsync metadata request failed"},
        {"no url header", "zsync|" + server.url("/Quillory.AppImage.zsync").toEncoded(), 200,
         "zsync metadata did not contain a valid URL header"},
    };
    for (const Case& c : cases) {
        // Without this the warnings of earlier rows would add up and break the count of one below.
        entries->clear();
        setUpdateInformation(c.information);
        server.setHandler([&c](const auto&) {
            return testing::LoopbackHttpServer::Response{c.zsyncStatus, {}, "zsync: 0.6.2\n", false};
        });
        EXPECT_EQ(check(), UpdateCheckOutcome::checkFailed) << c.name;
        ASSERT_EQ(warnings().size(), 1u) << c.name;
        EXPECT_EQ(warnings()[0].message, "appimage update target unavailable after availability check") << c.name;
        EXPECT_EQ(warnings()[0].details["reason"], c.reason.toStdString()) << c.name;
    }
}

TEST_F(LinuxAppImageUpdateServiceTest, AnUpdaterThatNeverExitsIsKilledWithItsOutputBounded)
{
    // Prints 33 bytes per round, newline included, so about 497 rounds pass the 16384 bytes that
    // may be kept. The endless output thus tests the time limit and the size limit together.
    setUpdater("while true; do echo 0123456789abcdef0123456789abcdef; done");
    EXPECT_EQ(check(), UpdateCheckOutcome::checkFailed);
    const std::vector<AppLogEntry> logged = warnings();
    ASSERT_EQ(logged.size(), 1u);
    const LogDetails& details = logged[0].details;
    EXPECT_EQ(details["timedOut"], true);
    EXPECT_EQ(details["killed"], true);
    EXPECT_EQ(details["stdoutTruncated"], true);
    EXPECT_LE(details["stdout"].get<std::string>().size(), 16384u);
}

TEST_F(LinuxAppImageUpdateServiceTest, UnusableInstallationsAreToldWithoutRunningTheUpdater)
{
    // One service is kept through the whole test while the environment changes, so the
    // installation has to be examined again at each check.
    LinuxAppImageUpdateService service = makeService();
    environment.values["APPIMAGE"] = "";
    EXPECT_EQ(testing::runToCompletion(service.checkForUpdates(true)).outcome,
              UpdateCheckOutcome::unsupportedInstallType);
    EXPECT_EQ(service.status(), UpdateServiceStatus::unsupportedInstallType);

    environment.values["APPIMAGE"] = appImage();
    // The script exists but lacks the execute permission, which must count the same as a missing
    // updater. It stays writable so that it can be replaced further down.
    setUpdater("exit 0", QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(testing::runToCompletion(service.checkForUpdates(true)).outcome,
              UpdateCheckOutcome::missingBundledUpdater);
    EXPECT_EQ(service.status(), UpdateServiceStatus::invalidConfiguration);
    EXPECT_FALSE(QFile::exists(updaterArgs()));

    // A folder the program cannot write to: /proc refuses new files even to root.
    setUpdater("exit 0");
    QDir readOnly(root.filePath("read-only"));
    readOnly.mkpath(".");
    QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::ExeOwner);
    for (const QString& folder : {readOnly.path(), QStringLiteral("/proc")}) {
        // Permission bits do not stop root, so this folder would be writable when the tests run as
        // root; /proc covers that case.
        if (folder == readOnly.path() && ::geteuid() == 0) {
            continue;
        }
        environment.values["APPIMAGE"] = folder + "/Quillory.AppImage";
        EXPECT_EQ(testing::runToCompletion(service.checkForUpdates(true)).outcome,
                  UpdateCheckOutcome::appImageDirectoryNotWritable)
            << folder.toStdString();
        // The names start with a dot, so QDir::Hidden is needed for a leftover probe file to be
        // listed at all.
        EXPECT_EQ(QDir(folder).entryList({".quillory_update_probe_*"}, QDir::Hidden | QDir::Files).size(), 0);
    }
    EXPECT_FALSE(QFile::exists(updaterArgs()));
}

TEST_F(LinuxAppImageUpdateServiceTest, StartingPreparesForTheRestartAndLeavesTheUpdaterRunning)
{
    setUpdater("exit 0");
    LinuxAppImageUpdateService service = makeService();
    EXPECT_EQ(testing::runToCompletion(service.startUpdate(true)).outcome, UpdateCheckOutcome::started);
    EXPECT_EQ(guardRuns, 1);
    // The updater is still running on its own when startUpdate returns, so its file is awaited for
    // up to 100 × 20 ms, two seconds. If it never appears, the ASSERT on opening it fails.
    for (int i = 0; i < 100 && !QFile::exists(updaterArgs()); ++i) {
        QThread::msleep(20);
    }
    QFile args(updaterArgs());
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // Started with the AppImage's path as its one argument; trimmed() removes the newline added by
    // echo.
    EXPECT_EQ(args.readAll().trimmed(), appImage().toUtf8());
}

TEST(UpdateAddressPolicyTest, UpdateFilesComeOverHttpsOrFromLoopback)
{
    for (const char* allowed :
         {"https://updates.example.com/a.zsync", "http://127.0.0.1:8080/a", "http://[::1]/a", "http://localhost/a"}) {
        EXPECT_TRUE(UpdateAddressPolicy::isAllowed(QUrl(allowed))) << allowed;
    }
    // The refused addresses include an ftp one on a loopback host and an https one without a host,
    // so neither a loopback host nor the https scheme is enough alone.
    for (const char* refused : {"http://updates.example.com/a.zsync", "ftp://127.0.0.1/a", "https:///a", "file:///a"}) {
        EXPECT_FALSE(UpdateAddressPolicy::isAllowed(QUrl(refused))) << refused;
    }
    // The target would be allowed as a starting address, but not after https: a redirect may not
    // step down to plain http, even towards loopback. From one loopback http address to another it
    // may.
    EXPECT_FALSE(UpdateAddressPolicy::isAllowedRedirect(QUrl("https://a.example/x"), QUrl("http://127.0.0.1/x")));
    EXPECT_TRUE(UpdateAddressPolicy::isAllowedRedirect(QUrl("https://a.example/x"), QUrl("https://b.example/y")));
    EXPECT_TRUE(UpdateAddressPolicy::isAllowedRedirect(QUrl("http://127.0.0.1/x"), QUrl("http://127.0.0.1/y")));
}

} // namespace
} // namespace quillory
