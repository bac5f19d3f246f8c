#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

namespace quillory {

// Keeps a library to one process. The first start on a storage root holds "instance.lock" in the
// root for as long as it runs and listens on a local socket named after the root; a later start
// on the same root finds the lock held, asks the running process to come to the front and goes.
//
// The lock is never considered stale by age, only when the process that wrote it is gone (Qt
// compares the recorded process id and name; `ProcessLockFile` also takes over the empty lock of a
// process killed while it was taking it), so a library left locked by a crash opens again at the
// next start.
class SingleInstanceGuard : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        // This process holds the library and answers later starts.
        acquired,
        // Another running process holds it and has been asked to come to the front (when it
        // answered in time); this process must not open the library.
        heldElsewhere,
        // The lock could not be written (an unwritable root, for one); start-up goes on and the
        // library's own checks report what is wrong.
        unavailable,
    };

    static constexpr QLatin1String kLockFileName = AppStorageLayout::kInstanceLockFileName;

    explicit SingleInstanceGuard(QString storageRootPath, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // Blocking; meant to run before the event loop starts. Creates the root when it is missing.
    Claim claim();

    // After a claim that found the library held: whether the running process took the request to
    // come to the front.
    bool activationDelivered() const { return activationDelivered_; }

    // The local socket name of a root: the same for every spelling of the path that resolves to
    // the same directory.
    static QString serverName(const QString& storageRootPath);

signals:
    // A later start on the same root asked this process's window to come to the front.
    void activationRequested();

private:
    void listen();
    void acceptRequests();
    bool requestActivation() const;

    QString storageRootPath_;
    QLockFile lock_;
    QLocalServer server_;
    bool activationDelivered_ = false;
};

} // namespace quillory
