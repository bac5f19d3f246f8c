#pragma once

#include "application/services/update/update_notification_store.h"

#include <QString>

namespace quillory {

class PreferenceStore;

// The reminder as JSON {"postponedVersion": text|null, "postponedUntil": ISO-8601 UTC|null} under
// "updateNotifications." + a scope text. The scope names the storage root, the feed and the
// program's version, so a reminder never outlives an update of the program.
class PreferenceUpdateNotificationStore final : public UpdateNotificationStore {
public:
    PreferenceUpdateNotificationStore(PreferenceStore& preferences, const QString& scope);

    // "<storage root>|<feed address>|<program version>".
    static QString scopeFor(const QString& storageRoot, const QString& feedAddress, const QString& programVersion);

    const QString& key() const { return key_; }

    UpdateNotificationState read() override;
    void write(const UpdateNotificationState& state) override;

private:
    PreferenceStore& preferences_;
    QString key_;
};

} // namespace quillory
