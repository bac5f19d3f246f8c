#pragma once

#include "application/services/legal/legal_cloud_access_result.h"

#include <qcoro/qcorotask.h>

#include <exception>

namespace quillory {

// What sync asks of the legal gate: may the signed-in account use the cloud, and the news that the
// sync server refused it for missing acceptance.
class CloudAccessGate {
public:
    virtual ~CloudAccessGate() = default;
    virtual QCoro::Task<LegalCloudAccessResult> checkCloudAccess(bool forceRefresh) = 0;
    virtual void markAcceptanceRequired(std::exception_ptr error) = 0;
};

} // namespace quillory
