#pragma once

#include "infrastructure/database/sqlite/sqlite_change_mark.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillory {

// How a prompt's row stands beside a draft text someone knows it to hold.
enum class DraftTextMatch { rowMissing, holdsKnownText, holdsOtherText };

// A draft text someone knows a prompt's row to hold (none: they know of no row), with a serial
// that moves whenever what they know changes, and where the connection's data stood when the row
// was last seen holding the text (none: not seen since). While the data stands there still, no row
// has changed since, and the row holds the text without being read.
struct KnownDraftText {
    std::optional<QString> text;
    quint64 serial = 0;
    std::optional<SqliteChangeMark> heldAt;
};

// How the row stood beside the known text of `serial`.
struct DraftTextJudgement {
    DraftTextMatch match = DraftTextMatch::rowMissing;
    quint64 serial = 0;

    bool operator==(const DraftTextJudgement&) const = default;
};

} // namespace quillory
