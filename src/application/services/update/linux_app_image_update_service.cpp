/*
 * Checks for and starts updates of a running AppImage through the AppImageUpdate tool bundled
 * inside it. Both entry points first call resolveStatus(), then resolveContext(), and return early
 * when either finds an obstacle. A check runs the updater, reads the answer from its exit code and
 * confirms a reported update by probing the download target. Starting an update launches the same
 * tool detached. Failures of these processes are logged as warnings and returned as outcomes.
 */
#include "application/services/update/linux_app_image_update_service.h"

#include "application/services/update/update_restart_guard.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/update/linux_app_image_runtime_environment.h"
#include "infrastructure/update/linux_app_image_update_file_system.h"
#include "infrastructure/update/linux_app_image_update_process_launcher.h"
#include "infrastructure/update/linux_app_image_update_remote_probe.h"
#include "infrastructure/update/update_address_policy.h"

#include <QFileInfo>

namespace quillory {

namespace {

const QString updatesCategory = QStringLiteral("updates");

// A missing number becomes JSON null, so the key still appears in the log entry.
nlohmann::ordered_json optionalInt(const std::optional<int>& value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

nlohmann::ordered_json optionalText(const std::optional<QString>& value)
{
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json();
}

} // namespace

// One finished (or given up) process run.
struct LinuxAppImageUpdateService::Run {
    // Empty when the process did not exit in time or was ended by a signal. After a kill it holds
    // whatever the second wait returned.
    std::optional<int> exitCode;
    // Set only when kill() succeeded, so it marks a process that was still running when
    // processWait ran out.
    bool timedOut = false;
    bool killed = false;
    QString stdoutText;
    bool stdoutTruncated = false;
    QString stderrText;
    bool stderrTruncated = false;
};

LinuxAppImageUpdateService::LinuxAppImageUpdateService(ResolvedUpdateConfiguration configuration,
                                                       UpdateRestartGuard& restartGuard, AppLogger& logger,
                                                       Collaborators collaborators,
                                                       LinuxAppImageUpdateTimeouts timeouts)
    : configuration_(std::move(configuration))
    , restartGuard_(restartGuard)
    , logger_(logger)
    , collaborators_(collaborators)
    , timeouts_(timeouts)
    , status_(configuration_.status)
{
}

// Tests in a fixed order: the configured status, then the platform, then the AppImage environment.
// Each call works the status out afresh, so an invalidConfiguration left in status_ by
// resolveContext() does not block the next attempt.
UpdateServiceStatus LinuxAppImageUpdateService::resolveStatus()
{
    if (configuration_.status != UpdateServiceStatus::ready) {
        status_ = configuration_.status;
    } else if (configuration_.platform != UpdateHostPlatform::linux) {
        status_ = UpdateServiceStatus::unsupportedPlatform;
    } else {
        const std::optional<QString> appImage = collaborators_.environment.value(QStringLiteral("APPIMAGE"));
        const std::optional<QString> appDir = collaborators_.environment.value(QStringLiteral("APPDIR"));
        // The AppImage runtime sets both variables: APPIMAGE is the path of the image file and
        // APPDIR the directory where its contents are mounted. An empty value counts as missing.
        const bool runtime = appImage && !appImage->isEmpty() && appDir && !appDir->isEmpty();
        status_ = runtime ? UpdateServiceStatus::ready : UpdateServiceStatus::unsupportedInstallType;
    }
    return status_;
}

// Returns either the paths needed for a launch or the finished result that tells why there is
// none. A missing environment or updater also changes status_; a directory that is not writable is
// reported through the outcome alone.
std::variant<LinuxAppImageUpdateService::Context, UpdateCheckResult> LinuxAppImageUpdateService::resolveContext()
{
    const QString appImage = collaborators_.environment.value(QStringLiteral("APPIMAGE")).value_or(QString());
    const QString appDir = collaborators_.environment.value(QStringLiteral("APPDIR")).value_or(QString());
    if (appImage.isEmpty() || appDir.isEmpty()) {
        status_ = UpdateServiceStatus::unsupportedInstallType;
        return withOutcome(UpdateCheckOutcome::unsupportedInstallType);
    }
    QString updater = appDir;
    // APPDIR may come with or without a closing slash: "/tmp/app" and "/tmp/app/" both lead to
    // "/tmp/app/usr/bin/AppImageUpdate".
    if (!updater.endsWith(QLatin1Char('/'))) {
        updater += QLatin1Char('/');
    }
    updater += QStringLiteral("usr/bin/AppImageUpdate");
    if (!collaborators_.fileSystem.fileExists(updater) || !collaborators_.fileSystem.isExecutable(updater)) {
        status_ = UpdateServiceStatus::invalidConfiguration;
        return withOutcome(UpdateCheckOutcome::missingBundledUpdater);
    }
    // The folder holding the image file, not the mounted contents: "/opt/tools/App.AppImage" gives
    // "/opt/tools". It is also the working directory of the processes launched later.
    const QString workingDirectory = QFileInfo(appImage).path();
    if (!collaborators_.fileSystem.isDirectoryWritable(workingDirectory)) {
        return withOutcome(UpdateCheckOutcome::appImageDirectoryNotWritable);
    }
    return Context{appImage, updater, workingDirectory};
}

// The updater's -j option only checks and answers through the exit code: 0 means up to date, 1
// means an update exists, and other codes are errors. The unnamed flag has no effect here.
QCoro::Task<UpdateCheckResult> LinuxAppImageUpdateService::checkForUpdates(bool)
{
    if (const UpdateServiceStatus status = resolveStatus(); status != UpdateServiceStatus::ready) {
        co_return withOutcome(outcomeForStatus(status));
    }
    const std::variant<Context, UpdateCheckResult> resolved = resolveContext();
    if (const auto* early = std::get_if<UpdateCheckResult>(&resolved)) {
        co_return *early;
    }
    const Context context = std::get<Context>(resolved);
    std::unique_ptr<LinuxAppImageUpdateProcess> updater;
    try {
        QCoro::Task<std::unique_ptr<LinuxAppImageUpdateProcess>> starting = collaborators_.launcher.start(
            context.updaterPath, {QStringLiteral("-j"), context.appImagePath}, context.workingDirectory);
        updater = co_await std::move(starting);
    } catch (...) {
        // No process exists at this point, so an empty Run is logged and the exception text
        // carries the cause.
        logAvailabilityFailure(Run{}, exceptionText(std::current_exception()));
        co_return withOutcome(UpdateCheckOutcome::checkFailed);
    }
    try {
        QCoro::Task<Run> waiting = waitFor(*updater);
        const Run run = co_await std::move(waiting);
        // A killed process is waited for again and may then have an exit code. Testing timedOut as
        // well keeps such a code from being read as the updater's answer.
        if (run.timedOut || !run.exitCode) {
            logAvailabilityFailure(run, std::nullopt);
            co_return withOutcome(UpdateCheckOutcome::checkFailed);
        }
        if (*run.exitCode == 0) {
            co_return withOutcome(UpdateCheckOutcome::upToDate);
        }
        // Code 1 is an answer, not an error. The update is announced only once validateTarget()
        // has confirmed the target; otherwise the check counts as failed, and validateTarget() has
        // logged the reason.
        if (*run.exitCode == 1) {
            QCoro::Task<bool> validating = validateTarget(context, run);
            const bool valid = co_await std::move(validating);
            co_return withOutcome(valid ? UpdateCheckOutcome::updateAvailable : UpdateCheckOutcome::checkFailed);
        }
        logAvailabilityFailure(run, std::nullopt);
        co_return withOutcome(UpdateCheckOutcome::checkFailed);
    } catch (...) {
        // Also receives what validateTarget() throws after its probe process has started, since
        // only the start is guarded there.
        logger_.warning(QStringLiteral("appimage update check failed"), updatesCategory, details(),
                        exceptionText(std::current_exception()));
        co_return withOutcome(UpdateCheckOutcome::checkFailed);
    }
}

// Waits up to processWait, kills a process that is still running, and collects the output however
// the run ended. A process ended by a signal comes back with no exit code and timedOut false, so
// callers must test both.
QCoro::Task<LinuxAppImageUpdateService::Run> LinuxAppImageUpdateService::waitFor(LinuxAppImageUpdateProcess& process)
{
    Run run;
    QCoro::Task<std::optional<int>> exiting = process.waitForExit(timeouts_.processWait);
    run.exitCode = co_await std::move(exiting);
    if (!run.exitCode) {
        // No exit code: either still running (kill it) or ended by a signal (nothing to kill).
        run.killed = process.kill();
        if (run.killed) {
            run.timedOut = true;
            // Gives the killed process up to killWait to end before its output is read. The exit
            // code may still be empty afterwards.
            QCoro::Task<std::optional<int>> dying = process.waitForExit(timeouts_.killWait);
            run.exitCode = co_await std::move(dying);
        }
    }
    run.stdoutText = process.standardOutput().text();
    run.stdoutTruncated = process.standardOutput().truncated();
    run.stderrText = process.standardError().text();
    run.stderrTruncated = process.standardError().truncated();
    co_return run;
}

// Takes the address from update information made of "zsync", a bar and the address. Only the first
// line that is not blank counts, and the type is compared without regard to case. Other types,
// such as "gh-releases-zsync", give none.
std::optional<QUrl> LinuxAppImageUpdateService::zsyncAddressOf(const QString& updateInformation)
{
    QString line;
    for (const QString& candidate : updateInformation.split(QLatin1Char('\n'))) {
        if (!candidate.trimmed().isEmpty()) {
            line = candidate.trimmed();
            break;
        }
    }
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    // A missing bar gives -1 and a bar at the start gives 0, so the first test covers both. A bar
    // at the end leaves no address: "zsync|" has size 6 and its bar at 5.
    if (bar <= 0 || bar == line.size() - 1 || line.left(bar).trimmed().toLower() != QLatin1String("zsync")) {
        return std::nullopt;
    }
    // Strict parsing makes a malformed address invalid instead of repairing it, so the policy
    // judges the text as it was written.
    const QUrl address(line.mid(bar + 1).trimmed(), QUrl::StrictMode);
    if (!UpdateAddressPolicy::isAllowed(address)) {
        return std::nullopt;
    }
    return address;
}

// Confirms that a reported update can be fetched: it asks the AppImage for its embedded update
// information, extracts the zsync address and has the remote probe test it. Each step that fails
// logs its own reason and returns false.
QCoro::Task<bool> LinuxAppImageUpdateService::validateTarget(const Context& context, const Run& availability)
{
    LogDetails failure = details();
    // The keys start as null and are filled as the steps complete, so each failure logs the same
    // set and the remaining nulls show how far the validation got.
    failure["reason"] = nullptr;
    failure["updateInformation"] = nullptr;
    failure["zsyncUri"] = nullptr;
    failure["targetUri"] = nullptr;
    failure["zsyncStatusCode"] = nullptr;
    failure["targetStatusCode"] = nullptr;
    failure["availabilityExitCode"] = optionalInt(availability.exitCode);
    failure["availabilityStdout"] = availability.stdoutText.toStdString();
    failure["availabilityStderr"] = availability.stderrText.toStdString();
    failure["updateInformationExitCode"] = nullptr;
    failure["updateInformationStdout"] = nullptr;
    failure["updateInformationStderr"] = nullptr;
    const QString message = QStringLiteral("appimage update target unavailable after availability check");
    // Captures the details by reference, so a call logs what has been gathered up to that moment.
    const auto logFailure = [&](const QString& reason, const std::optional<QString>& error = std::nullopt) {
        failure["reason"] = reason.toStdString();
        logger_.warning(message, updatesCategory, failure, error);
    };

    std::unique_ptr<LinuxAppImageUpdateProcess> probe;
    try {
        // The AppImage runtime handles this option itself: it prints the information embedded in
        // the file and exits without starting the application.
        QCoro::Task<std::unique_ptr<LinuxAppImageUpdateProcess>> starting = collaborators_.launcher.start(
            context.appImagePath, {QStringLiteral("--appimage-updateinformation")}, context.workingDirectory);
        probe = co_await std::move(starting);
    } catch (...) {
        logFailure(QStringLiteral("failed to start AppImage update information probe"),
                   exceptionText(std::current_exception()));
        co_return false;
    }
    QCoro::Task<Run> waiting = waitFor(*probe);
    const Run information = co_await std::move(waiting);
    failure["updateInformationExitCode"] = optionalInt(information.exitCode);
    failure["updateInformationStdout"] = information.stdoutText.toStdString();
    failure["updateInformationStderr"] = information.stderrText.toStdString();
    const QString updateInformation = information.stdoutText.trimmed();
    // An empty exit code also compares unequal to 0, so a probe ended by a signal is rejected here
    // even though timedOut is false.
    if (information.timedOut || information.exitCode != 0 || updateInformation.isEmpty()) {
        logFailure(QStringLiteral("failed to read AppImage update information"));
        co_return false;
    }
    failure["updateInformation"] = updateInformation.toStdString();
    const std::optional<QUrl> zsync = zsyncAddressOf(updateInformation);
    if (!zsync) {
        logFailure(QStringLiteral("missing or unsupported zsync update information"));
        co_return false;
    }
    QCoro::Task<LinuxAppImageUpdateRemoteProbeResult> probing =
        collaborators_.remoteProbe.validateZsyncTarget(*zsync, timeouts_.network);
    const LinuxAppImageUpdateRemoteProbeResult remote = co_await std::move(probing);
    if (remote.reachable) {
        co_return true;
    }
    // The probe's addresses and status codes are copied only on failure, as a reachable target
    // writes no log entry.
    failure["zsyncUri"] = optionalText(remote.zsyncUri ? std::optional(remote.zsyncUri->toString()) : std::nullopt);
    failure["targetUri"] = optionalText(remote.targetUri ? std::optional(remote.targetUri->toString()) : std::nullopt);
    failure["zsyncStatusCode"] = optionalInt(remote.zsyncStatusCode);
    failure["targetStatusCode"] = optionalInt(remote.targetStatusCode);
    logFailure(remote.reason.value_or(QStringLiteral("zsync target is not reachable")));
    co_return false;
}

// Launches the updater without checking first whether an update exists; that is left to
// checkForUpdates().
QCoro::Task<UpdateCheckResult> LinuxAppImageUpdateService::startUpdate(bool)
{
    if (const UpdateServiceStatus status = resolveStatus(); status != UpdateServiceStatus::ready) {
        co_return withOutcome(outcomeForStatus(status));
    }
    const std::variant<Context, UpdateCheckResult> resolved = resolveContext();
    if (const auto* early = std::get_if<UpdateCheckResult>(&resolved)) {
        co_return *early;
    }
    const Context context = std::get<Context>(resolved);
    try {
        // Awaited before the launch, so the guard's preparation is over when the updater starts.
        // If it fails, the failure is logged and the update goes ahead.
        QCoro::Task<> preparing = restartGuard_.prepareForManualUpdateCheck();
        co_await std::move(preparing);
    } catch (...) {
        logger_.warning(QStringLiteral("update restart guard failed"), updatesCategory, details(),
                        exceptionText(std::current_exception()));
    }
    try {
        // Without -j the tool runs as the updater itself. It is not waited for, so the outcome
        // "started" means that the launch did not throw, not that the update succeeded.
        collaborators_.launcher.startDetached(context.updaterPath, {context.appImagePath}, context.workingDirectory);
    } catch (...) {
        logger_.warning(QStringLiteral("appimage updater launch failed"), updatesCategory, details(),
                        exceptionText(std::current_exception()));
        co_return withOutcome(UpdateCheckOutcome::launchFailed);
    }
    co_return withOutcome(UpdateCheckOutcome::started);
}

LogDetails LinuxAppImageUpdateService::details() const
{
    // Begins as an empty JSON object that already carries the channel; each caller gets its own
    // copy and adds its keys to it.
    LogDetails entry = LogDetails::object();
    entry["channel"] = configuration_.channel.toStdString();
    return entry;
}

// Serves two cases: a failed start passes an empty run with an error text, while a run that timed
// out or ended with an unexpected code passes its output and no error.
void LinuxAppImageUpdateService::logAvailabilityFailure(const Run& run, const std::optional<QString>& error)
{
    LogDetails entry = details();
    entry["exitCode"] = optionalInt(run.exitCode);
    entry["timedOut"] = run.timedOut;
    entry["killed"] = run.killed;
    entry["stdout"] = run.stdoutText.toStdString();
    entry["stdoutTruncated"] = run.stdoutTruncated;
    entry["stderr"] = run.stderrText.toStdString();
    entry["stderrTruncated"] = run.stderrTruncated;
    logger_.warning(QStringLiteral("appimage update availability check failed"), updatesCategory, entry, error);
}

} // namespace quillory
