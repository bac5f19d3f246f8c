#pragma once

#include "application/services/library_access/library_sync_compatibility.h"
#include "domain/records/library_sync_binding_table.h"
#include <memory>

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillory {

template <typename T> class SharedFlight;

class AuthSessionManager;
class Clock;
class LibrarySyncBindingRepository;

// Which account the library syncs with. A library syncs with one account at most: the one that
// first needed it bound (or, for a library from an earlier version without a binding, the single
// account its sync history names). Reading and binding are each one operation shared by every
// caller that arrives while it runs; after dispose() nothing is notified and running steps stop at
// their next check.
class LibrarySyncBindingController final : public QObject {
    Q_OBJECT

public:
    LibrarySyncBindingController(LibrarySyncBindingRepository& bindings, AuthSessionManager& sessions,
                                 const Clock& clock, QObject* parent = nullptr);

    LibrarySyncBindingStatus status() const { return status_; }
    const std::optional<LibrarySyncBinding>& binding() const { return binding_; }
    const QStringList& historicalAccountIds() const { return historicalAccountIds_; }

    // The first reading of the binding; later calls return at once (or join the running one).
    QCoro::Task<> restore();
    // Reads the binding and the history again, showing `loading` meanwhile.
    QCoro::Task<> recheck();
    // Binds an unbound library to the signed-in account; any other status is left as it is.
    QCoro::Task<> ensureBoundToCurrentSessionIfNeeded();
    LibrarySyncCompatibility compatibilityForCurrentSession() const;
    bool isSyncAllowedForCurrentSession() const
    {
        return compatibilityForCurrentSession() == LibrarySyncCompatibility::matching;
    }
    void dispose();

signals:
    void changed();

private:
    QCoro::Task<> startRestore(bool force);
    QCoro::Task<> restoreState();
    QCoro::Task<> bindToCurrentSession();
    // Writes the binding to the account and reads it back; false when the controller went away meanwhile.
    QCoro::Task<bool> writeBinding(QString accountId);
    std::optional<QString> sessionAccountId() const;
    void notify();

    LibrarySyncBindingRepository& bindings_;
    AuthSessionManager& sessions_;
    const Clock& clock_;
    LibrarySyncBindingStatus status_ = LibrarySyncBindingStatus::loading;
    std::optional<LibrarySyncBinding> binding_;
    QStringList historicalAccountIds_;
    std::shared_ptr<SharedFlight<void>> restoreFlight_;
    std::shared_ptr<SharedFlight<void>> bindFlight_;
    bool disposed_ = false;
};

} // namespace quillory
