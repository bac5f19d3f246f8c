#pragma once

#include "application/services/library_access/library_access_state.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillory {

class AppLogger;
class LibraryAccessSource;

// What the locked-library screen offers besides signing in: discarding the local library so that
// the program starts afresh on this device. The discard wipes the library (keeping any signed-in
// session) and then has the access checked again; the wipe's success is the discard's success, and
// a failed recheck is logged and kept for the screen to show on its own.
class LockedLibraryController final : public QObject {
    Q_OBJECT

public:
    struct DiscardOutcome {
        bool discarded = false;
        // The wipe's error when it failed.
        QString error;
    };

    LockedLibraryController(LibraryAccessSource& access, std::function<QCoro::Task<>()> wipeLocalLibrary,
                            AppLogger& logger, QObject* parent = nullptr);

    const LibraryAccessState& accessState() const;
    bool isDiscarding() const { return isDiscarding_; }
    // Why the access could not be checked again after the last discard; none when it could.
    const std::optional<QString>& recheckError() const { return recheckError_; }

    // Never throws; a second call while one runs does nothing and reports no discard.
    QCoro::Task<DiscardOutcome> discardLocalLibrary();

signals:
    void changed();

private:
    LibraryAccessSource& access_;
    std::function<QCoro::Task<>()> wipeLocalLibrary_;
    AppLogger& logger_;
    bool isDiscarding_ = false;
    std::optional<QString> recheckError_;
};

} // namespace quillory
