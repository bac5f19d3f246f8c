/*
 * Reads, writes and deletes one credential per call through QtKeychain. Each operation builds a
 * fresh job, hands it to run(), which suspends the coroutine until the job's finished signal, and
 * then looks at the job's error. A missing entry is an ordinary outcome for read and remove; other
 * errors become a SecureStorePlatformFailure whose code is a text that callers compare.
 */
#include "infrastructure/secure_store/keychain_secure_store_backend.h"

#include "infrastructure/secure_store/secure_store_platform_failure.h"

#include <qt6keychain/keychain.h>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace quillory {
namespace {

// These texts are compared elsewhere: isSecureStorageUnavailable looks for NoBackendAvailable,
// AccessDenied and AccessDeniedByUser, and the value store for NoBackendAvailable. Changing one
// here means changing it there too. A value outside the cases ends as OtherError.
QString codeOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return QStringLiteral("NoError");
    case QKeychain::EntryNotFound:
        return QStringLiteral("EntryNotFound");
    case QKeychain::CouldNotDeleteEntry:
        return QStringLiteral("CouldNotDeleteEntry");
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral("AccessDeniedByUser");
    case QKeychain::AccessDenied:
        return QStringLiteral("AccessDenied");
    case QKeychain::NoBackendAvailable:
        return QStringLiteral("NoBackendAvailable");
    case QKeychain::NotImplemented:
        return QStringLiteral("NotImplemented");
    case QKeychain::OtherError:
        break;
    }
    return QStringLiteral("OtherError");
}

template <typename Job> std::unique_ptr<Job> makeJob(const QString& serviceName, const QString& key)
{
    auto job = std::make_unique<Job>(serviceName);
    // The job is ours to delete: it must outlive the wait for its signal.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts the job and completes when it has finished.
QCoro::Task<> run(QKeychain::Job& job)
{
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

// Turns a finished job's error into the exception to throw. An OtherError whose text mentions
// D-Bus gets the code NoBackendAvailable, while an OtherError with another text keeps its own
// code. The original text is passed on in both cases, and the details stay unset.
SecureStorePlatformFailure failureOf(const QKeychain::Job& job)
{
    const QString message = job.errorString();
    // QtKeychain reports a session without a bus, or without a usable secret service on it, as a
    // generic error; its text is the only sign that the store cannot be reached at all.
    const bool unreachable =
        job.error() == QKeychain::OtherError &&
        (message.contains(QStringLiteral("D-Bus")) || message.contains(QStringLiteral("org/freedesktop/secrets")) ||
         message.contains(QStringLiteral("org.freedesktop.secrets")));
    return SecureStorePlatformFailure(unreachable ? codeOf(QKeychain::NoBackendAvailable) : codeOf(job.error()),
                                      message);
}

} // namespace

KeychainSecureStoreBackend::KeychainSecureStoreBackend(QString serviceName)
    : serviceName_(std::move(serviceName))
{
}

QCoro::Task<std::optional<QString>> KeychainSecureStoreBackend::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(serviceName_, key);
    QCoro::Task<> running = run(*job);
    co_await std::move(running);
    // Tested before the general error check, which would otherwise throw for a key that was never
    // stored.
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        throw failureOf(*job);
    }
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStoreBackend::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(serviceName_, key);
    // The value has to be in the job before run() starts it.
    job->setTextData(value);
    QCoro::Task<> running = run(*job);
    co_await std::move(running);
    if (job->error() != QKeychain::NoError) {
        throw failureOf(*job);
    }
}

QCoro::Task<> KeychainSecureStoreBackend::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(serviceName_, key);
    QCoro::Task<> running = run(*job);
    co_await std::move(running);
    // EntryNotFound counts as success, so removing the same key twice does not throw.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        throw failureOf(*job);
    }
}

} // namespace quillory
