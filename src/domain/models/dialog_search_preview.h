#pragma once

#include <QString>
#include <QtGlobal>

namespace quillory {

// The excerpt of one full-text hit, read after the hit itself (DialogSearchResult::indexRow):
// up to 18 words of the prompt around what matched, the matched words between "<mark>" and
// "</mark>".
struct DialogSearchPreview {
    qint64 indexRow = 0;
    QString dialogId;
    QString preview;

    bool operator==(const DialogSearchPreview&) const = default;
};

} // namespace quillory
