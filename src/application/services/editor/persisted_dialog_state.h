#pragma once

#include "core/utils/with_field.h"
#include "domain/records/dialogs_table.h"

#include <QString>

#include <optional>

namespace quillory {

// What the editor knows to be stored for the prompt in the composer, so that an autosave needs
// not read the row again. Mirrors the columns of the same names of the prompt row.
struct PersistedDialogState {
    QString id;
    QString conversationId;
    QString status;
    qint64 currentVersionNumber = 0;
    std::optional<qint64> completedAt;
    std::optional<qint64> reopenedAt;

    static PersistedDialogState fromDialog(const Dialog& row);
    // The known stored prompt with `draftText`; the columns this state does not know are empty
    // (no search body, sort order and times 0).
    Dialog toDialog(const QString& draftText) const;

    PersistedDialogState withCompletedAt(std::optional<qint64> value) const
    {
        return withField(*this, &PersistedDialogState::completedAt, value);
    }
    PersistedDialogState withReopenedAt(std::optional<qint64> value) const
    {
        return withField(*this, &PersistedDialogState::reopenedAt, value);
    }
    PersistedDialogState withCurrentVersionNumber(qint64 value) const
    {
        return withField(*this, &PersistedDialogState::currentVersionNumber, value);
    }

    bool operator==(const PersistedDialogState&) const = default;
};

} // namespace quillory
