/*
 * Maps each status that prevents updating to the outcome of the same name, for services that must
 * answer a request while not ready.
 */
#include "application/services/update/update_check_outcome.h"

namespace quillory {

UpdateCheckOutcome outcomeForStatus(UpdateServiceStatus status)
{
    // There is no default label, so compilers can warn when a status is added without a case here.
    switch (status) {
    case UpdateServiceStatus::unsupportedPlatform:
        return UpdateCheckOutcome::unsupportedPlatform;
    case UpdateServiceStatus::unsupportedInstallType:
        return UpdateCheckOutcome::unsupportedInstallType;
    case UpdateServiceStatus::notConfigured:
        return UpdateCheckOutcome::notConfigured;
    case UpdateServiceStatus::disabledForBuild:
        return UpdateCheckOutcome::disabledForBuild;
    case UpdateServiceStatus::invalidConfiguration:
        return UpdateCheckOutcome::invalidConfiguration;
    case UpdateServiceStatus::ready:
        break;
    }
    return UpdateCheckOutcome::checkFailed;
}

} // namespace quillory
