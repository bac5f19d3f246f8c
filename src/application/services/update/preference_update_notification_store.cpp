/*
 * Keeps the update reminder as one JSON text under a single preference key, so the version and the
 * time are replaced together. Reading is lenient, with missing, malformed or wrongly typed data
 * coming back as an empty state, while a preference store error during writing reaches the caller
 * as a StateError. Times are epoch milliseconds in memory and ISO text in storage.
 */
#include "application/services/update/preference_update_notification_store.h"

#include "core/quillory_error.h"
#include "infrastructure/preferences/preference_store.h"
#include "infrastructure/preferences/preference_store_error.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

namespace quillory {

PreferenceUpdateNotificationStore::PreferenceUpdateNotificationStore(PreferenceStore& preferences, const QString& scope)
    : preferences_(preferences)
    , key_(QStringLiteral("updateNotifications.") + scope)
{
}

QString PreferenceUpdateNotificationStore::scopeFor(const QString& storageRoot, const QString& feedAddress,
                                                    const QString& programVersion)
{
    return storageRoot + QLatin1Char('|') + feedAddress + QLatin1Char('|') + programVersion;
}

UpdateNotificationState PreferenceUpdateNotificationStore::read()
{
    const std::optional<QString> stored = preferences_.getString(key_);
    if (!stored) {
        return {};
    }
    // The last argument turns exceptions off: broken JSON gives a discarded value, which is not an
    // object and so ends in the check below.
    const nlohmann::json value = nlohmann::json::parse(stored->toStdString(), nullptr, false);
    if (!value.is_object()) {
        return {};
    }
    // The null default makes an absent key and an explicit null look the same, namely "not set".
    const nlohmann::json version = value.value("postponedVersion", nlohmann::json());
    const nlohmann::json until = value.value("postponedUntil", nlohmann::json());
    if ((!version.is_null() && !version.is_string()) || (!until.is_null() && !until.is_string())) {
        return {};
    }
    UpdateNotificationState state;
    if (version.is_string()) {
        state.postponedVersion = QString::fromStdString(version.get<std::string>());
    }
    if (until.is_string()) {
        const QDateTime time =
            QDateTime::fromString(QString::fromStdString(until.get<std::string>()), Qt::ISODateWithMs);
        // A string that is no valid time leaves only the time unset; the version read above is
        // kept.
        if (time.isValid()) {
            state.postponedUntilMs = time.toMSecsSinceEpoch();
        }
    }
    return state;
}

void PreferenceUpdateNotificationStore::write(const UpdateNotificationState& state)
{
    nlohmann::ordered_json value = nlohmann::ordered_json::object();
    value["postponedVersion"] =
        state.postponedVersion ? nlohmann::ordered_json(state.postponedVersion->toStdString()) : nullptr;
    // Writing in UTC with milliseconds lets read() restore the same instant in whatever time zone
    // it runs; 0 becomes "1970-01-01T00:00:00.000Z".
    value["postponedUntil"] =
        state.postponedUntilMs ? nlohmann::ordered_json(QDateTime::fromMSecsSinceEpoch(*state.postponedUntilMs, Qt::UTC)
                                                            .toString(Qt::ISODateWithMs)
                                                            .toStdString())
                               : nullptr;
    try {
        preferences_.setString(key_, QString::fromStdString(value.dump()));
    } catch (const PreferenceStoreError&) {
        throw StateError(QStringLiteral("Could not save update reminder preferences."));
    }
}

} // namespace quillory
