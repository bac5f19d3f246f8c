#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class AppDatabase;
class LocalSafetyBackupService;
class SyncSafetyBackupNotices;
struct SyncPullResponse;

// Keeps one pull pass from emptying the library unseen. Before a page is applied whose deletes
// take the pass's deletes beyond a quarter of the library's tasks and prompts (and to at least 50),
// it writes a safety backup of the library, once a pass, logs where it lies and reports it, so
// that the library can always be imported back. A backup that cannot be written stops the pass
// before anything of that page is applied.
class SyncPullDeleteSafeguard {
public:
    static constexpr qint64 minimumDeletes = 50;

    // Everything must outlive the safeguard; `notices` may be absent.
    SyncPullDeleteSafeguard(AppDatabase& database, LocalSafetyBackupService& backups, SyncSafetyBackupNotices* notices);

    QCoro::Task<> beforeApplying(const SyncPullResponse& page);

private:
    AppDatabase& database_;
    LocalSafetyBackupService& backups_;
    SyncSafetyBackupNotices* notices_;
    // The library's tasks and prompts when the pass met its first delete.
    std::optional<qint64> libraryRows_;
    qint64 deletes_ = 0;
    bool backedUp_ = false;
};

} // namespace quillory
