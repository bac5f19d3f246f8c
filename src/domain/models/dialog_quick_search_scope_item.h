#pragma once

#include <QString>

namespace quillory {

// The text of one prompt that the find-in-view quick search looks through: the working draft when
// it is not empty, else the newest saved version, else the empty text.
struct DialogQuickSearchScopeItem {
    QString dialogId;
    QString sourceText;

    bool operator==(const DialogQuickSearchScopeItem&) const = default;
};

} // namespace quillory
