/*
 * Resolves the device identifier by precedence: the configured text, then the stored preference,
 * then a newly generated value.
 */
#include "application/services/sync/preference_sync_device_id_provider.h"

#include "core/id_generator.h"
#include "infrastructure/preferences/preference_store.h"

namespace quillory {

PreferenceSyncDeviceIdProvider::PreferenceSyncDeviceIdProvider(IdGenerator& ids, PreferenceStore& preferences,
                                                               QString configuredDeviceId)
    : ids_(ids)
    , preferences_(preferences)
    , configuredDeviceId_(std::move(configuredDeviceId))
{
}

QString PreferenceSyncDeviceIdProvider::getDeviceId()
{
    const QString configured = configuredDeviceId_.trimmed();
    if (!configured.isEmpty()) {
        return configured;
    }
    const auto stored = preferences_.getString(kPreferenceKey);
    // A stored value of nothing but whitespace counts as absent and is overwritten below.
    if (stored && !stored->trimmed().isEmpty()) {
        return stored->trimmed();
    }
    const QString created = QStringLiteral("device-") + ids_.newId().toLower();
    // The write comes before the return, so an exception from it keeps an unstored identifier from
    // reaching the caller.
    preferences_.setString(kPreferenceKey, created);
    return created;
}

void PreferenceSyncDeviceIdProvider::clearStoredDeviceId()
{
    // A configured identifier is not affected: getDeviceId() goes on returning it.
    preferences_.remove(kPreferenceKey);
}

} // namespace quillory
