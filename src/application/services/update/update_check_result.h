#pragma once

#include "application/services/update/update_check_outcome.h"
#include "application/services/update/update_offer.h"

#include <optional>

namespace quillory {

struct UpdateCheckResult {
    UpdateCheckOutcome outcome = UpdateCheckOutcome::checkFailed;
    // Present only with updateAvailable from a service that offers a download page.
    std::optional<UpdateOffer> offer;

    bool operator==(const UpdateCheckResult&) const = default;
};

// The result of a check or a start that ended with `outcome` and offers nothing.
inline UpdateCheckResult withOutcome(UpdateCheckOutcome outcome)
{
    return UpdateCheckResult{outcome, std::nullopt};
}

} // namespace quillory
