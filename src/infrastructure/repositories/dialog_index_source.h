#pragma once

#include <QString>

namespace quillory {

// One prompt's row of the full-text index as the upkeep reads it from the live tables: the tags
// joined in name order, the task's title and the project's name; the body as stored, not yet
// normalised.
struct DialogIndexSource {
    QString dialogId;
    QString conversationId;
    QString body;
    QString tags;
    QString conversationTitle;
    QString projectName;
};

} // namespace quillory
