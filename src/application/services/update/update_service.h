#pragma once

#include "application/services/update/update_check_result.h"
#include "application/services/update/update_service_status.h"

#include <qcoro/qcorotask.h>

namespace quillory {

// Looks for a newer release and, where the platform allows, installs it. Implementations never
// fail towards their caller: every problem is an outcome.
class UpdateService {
public:
    virtual ~UpdateService() = default;

    virtual UpdateServiceStatus status() const = 0;
    // `userInitiated` is true when the user asked for the check.
    virtual QCoro::Task<UpdateCheckResult> checkForUpdates(bool userInitiated) = 0;
    virtual QCoro::Task<UpdateCheckResult> startUpdate(bool userInitiated) = 0;
};

} // namespace quillory
