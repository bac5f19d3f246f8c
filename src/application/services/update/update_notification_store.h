#pragma once

#include "application/services/update/update_notification_state.h"

namespace quillory {

// Keeps the update reminder across restarts.
class UpdateNotificationStore {
public:
    virtual ~UpdateNotificationStore() = default;

    // Unreadable or missing values give the empty state.
    virtual UpdateNotificationState read() = 0;
    // Throws StateError when the value could not be stored.
    virtual void write(const UpdateNotificationState& state) = 0;
};

} // namespace quillory
