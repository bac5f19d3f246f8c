/*
 * Runs the discard of a locked library as two separate steps: the wipe, whose result is returned
 * to the caller, and then a recheck of the access, whose failure is logged and kept in a field.
 * `changed` is emitted when the discard starts and when it ends, if the controller still exists by
 * then.
 */
#include "application/services/library_access/locked_library_controller.h"

#include "application/services/library_access/library_access_source.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"

#include <QPointer>

namespace quillory {

LockedLibraryController::LockedLibraryController(LibraryAccessSource& access,
                                                 std::function<QCoro::Task<>()> wipeLocalLibrary, AppLogger& logger,
                                                 QObject* parent)
    : QObject(parent)
    , access_(access)
    , wipeLocalLibrary_(std::move(wipeLocalLibrary))
    , logger_(logger)
{
}

const LibraryAccessState& LockedLibraryController::accessState() const
{
    return access_.state();
}

QCoro::Task<LockedLibraryController::DiscardOutcome> LockedLibraryController::discardLocalLibrary()
{
    if (isDiscarding_) {
        co_return DiscardOutcome{};
    }
    // Set before the first await, so a second call during the wipe is turned away above.
    isDiscarding_ = true;
    recheckError_.reset();
    emit changed();

    // The wipe and the recheck may outlive this controller (the gate drops it once the library
    // opens), but never the services they run on.
    const QPointer<LockedLibraryController> self(this);
    // Held as locals because reading the members after an await would go through `this`, which may
    // be gone.
    LibraryAccessSource* access = &access_;
    AppLogger* logger = &logger_;
    DiscardOutcome outcome;
    try {
        QCoro::Task<> wiping = wipeLocalLibrary_();
        co_await std::move(wiping);
        // Reached only if the wipe did not throw; a failing recheck below leaves it true.
        outcome.discarded = true;
    } catch (...) {
        outcome.error = exceptionText(std::current_exception());
    }
    std::optional<QString> recheckError;
    if (outcome.discarded) {
        try {
            QCoro::Task<> rechecking = access->recheck();
            co_await std::move(rechecking);
        } catch (...) {
            recheckError = exceptionText(std::current_exception());
            logger->error(QStringLiteral("library access could not be checked after discarding the local library"),
                          QStringLiteral("storage"), LogDetails::object(), recheckError);
        }
    }
    if (!self.isNull()) {
        self->isDiscarding_ = false;
        self->recheckError_ = recheckError;
        emit self->changed();
    }
    co_return outcome;
}

} // namespace quillory
