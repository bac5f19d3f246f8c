#pragma once

#include "infrastructure/repositories/draft_text_match.h"

#include <QMutex>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillory {

// The draft text the editor knows its open prompt's row to hold (what it loaded or last wrote
// there), shared between the GUI thread and the database worker, which judges the row against it
// without handing the row's text back: a write the editor made is its own, and only a row that
// holds another text was written elsewhere.
//
// The serial moves whenever the known text changes, so that a judgement made against an earlier
// text can be told from one made against the current one. A text that shares the known one's
// data (the very string a write handed back) is the same text and moves nothing; any other
// counts as a change without being compared, so the GUI thread never reads a long text for it.
class KnownStoredDraft {
public:
    KnownDraftText snapshot() const;
    quint64 serial() const;

    // None: no row is known. Another text than the known one was not seen in the row yet.
    void set(const std::optional<QString>& text);
    // Sets `text` only while the serial is still `serial` (nothing replaced the known text since it
    // was read); answers whether it did. A write on the worker records what it put into the row
    // before any judgement after it can run, with where the data stood once it committed
    // (`heldAt`), so that the judgement right after it need not read the row back.
    bool replaceIfStill(quint64 serial, const QString& text, std::optional<HeldDraftRow> heldAt = std::nullopt);

private:
    // Answers the text it replaced, for the caller to release once the lock is let go.
    std::optional<QString> replace(const std::optional<QString>& text);

    mutable QMutex mutex_;
    KnownDraftText current_;
};

} // namespace quillory
