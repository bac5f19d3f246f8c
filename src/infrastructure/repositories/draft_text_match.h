#pragma once

#include "infrastructure/database/sqlite/sqlite_change_mark.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillory {

// How a prompt's row stands beside a draft text someone knows it to hold.
enum class DraftTextMatch { rowMissing, holdsKnownText, holdsOtherText };

// A prompt's row seen holding a text: which prompt, and where the connection's data stood then.
struct HeldDraftRow {
    QString dialogId;
    SqliteChangeMark mark;

    // The prompt's row as the connection stands now; none when where it stands cannot be told.
    static std::optional<HeldDraftRow> of(const QString& dialogId, SqliteConnection& connection)
    {
        const std::optional<SqliteChangeMark> mark = SqliteChangeMark::of(connection);
        return mark ? std::optional(HeldDraftRow{dialogId, *mark}) : std::nullopt;
    }

    bool operator==(const HeldDraftRow&) const = default;
};

// A draft text someone knows a prompt's row to hold (none: they know of no row), with a serial
// that moves whenever what they know changes, and the row last seen holding the text (none: not
// seen since). While the data stands where it stood then, no row has changed since, and that
// prompt's row holds the text without being read; another prompt's row is read.
struct KnownDraftText {
    std::optional<QString> text;
    quint64 serial = 0;
    std::optional<HeldDraftRow> heldAt;
};

// How the row stood beside the known text of `serial`.
struct DraftTextJudgement {
    DraftTextMatch match = DraftTextMatch::rowMissing;
    quint64 serial = 0;

    bool operator==(const DraftTextJudgement&) const = default;
};

} // namespace quillory
