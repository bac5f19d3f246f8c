#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillory {

// The user's "Remind me later": which offered version is postponed, and until when (ms since the
// epoch, UTC). The empty state postpones nothing.
struct UpdateNotificationState {
    std::optional<QString> postponedVersion;
    std::optional<qint64> postponedUntilMs;

    bool isPostponed(const QString& version, qint64 nowMs) const
    {
        return postponedVersion == version && postponedUntilMs && *postponedUntilMs > nowMs;
    }

    bool operator==(const UpdateNotificationState&) const = default;
};

} // namespace quillory
