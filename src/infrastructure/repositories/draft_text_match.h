#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillory {

// How a prompt's row stands beside a draft text someone knows it to hold.
enum class DraftTextMatch { rowMissing, holdsKnownText, holdsOtherText };

// A draft text someone knows a prompt's row to hold (none: they know of no row), with a serial
// that moves whenever what they know changes.
struct KnownDraftText {
    std::optional<QString> text;
    quint64 serial = 0;
};

// How the row stood beside the known text of `serial`.
struct DraftTextJudgement {
    DraftTextMatch match = DraftTextMatch::rowMissing;
    quint64 serial = 0;

    bool operator==(const DraftTextJudgement&) const = default;
};

} // namespace quillory
