#include "app/startup/single_instance_guard.h"

#include "infrastructure/storage/process_lock_file.h"
#include "infrastructure/storage/storage_root_digest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>

namespace quillory {
namespace {

const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");

// The running process takes its lock and starts listening in one go, but a start that comes in
// between finds the lock and no listener yet; it keeps trying this long.
constexpr int kHandOverMilliseconds = 3000;
constexpr int kRetryMilliseconds = 50;

} // namespace

SingleInstanceGuard::SingleInstanceGuard(QString storageRootPath, QObject* parent)
    : QObject(parent)
    , storageRootPath_(std::move(storageRootPath))
    , lock_(QDir(storageRootPath_).filePath(kLockFileName))
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    server_.close();
}

QString SingleInstanceGuard::serverName(const QString& storageRootPath)
{
    return QStringLiteral("quillory-%1").arg(StorageRootDigest::of(storageRootPath));
}

SingleInstanceGuard::Claim SingleInstanceGuard::claim()
{
    if (!QDir().mkpath(storageRootPath_)) {
        return Claim::unavailable;
    }
    // The lock is held for the whole session, so its age says nothing about whether it is stale.
    if (ProcessLockFile::tryLock(lock_)) {
        listen();
        return Claim::acquired;
    }
    if (lock_.error() != QLockFile::LockFailedError) {
        return Claim::unavailable;
    }
    activationDelivered_ = requestActivation();
    return Claim::heldElsewhere;
}

void SingleInstanceGuard::listen()
{
    const QString name = serverName(storageRootPath_);
    // A socket file left by a process that died with the lock must not keep the name taken;
    // holding the lock means no live process owns it.
    QLocalServer::removeServer(name);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptRequests, Qt::UniqueConnection);
    // Without a listener later starts still stay out of the library; they only cannot raise this
    // window.
    server_.listen(name);
}

void SingleInstanceGuard::acceptRequests()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        const auto readRequests = [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == kActivateRequest) {
                    emit activationRequested();
                }
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequests);
        // A request sent just before the other process hung up is still read.
        connect(socket, &QLocalSocket::disconnected, this, readRequests);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readRequests();
    }
}

bool SingleInstanceGuard::requestActivation() const
{
    const QString name = serverName(storageRootPath_);
    const QDeadlineTimer deadline(kHandOverMilliseconds);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(name);
        if (socket.waitForConnected(kRetryMilliseconds)) {
            break;
        }
        socket.abort();
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(kRetryMilliseconds);
    }
    socket.write(kActivateRequest);
    const bool written = socket.waitForBytesWritten(kHandOverMilliseconds) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(kRetryMilliseconds);
    }
    return written;
}

} // namespace quillory
