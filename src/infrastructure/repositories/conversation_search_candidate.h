#pragma once

#include <QString>

namespace quillory {

// A visible task as the task stages of a search read it.
struct ConversationSearchCandidate {
    QString id;
    QString rawTitle;
    QString displayTitle;
    QString taskNotes;
    QString status;
    QString projectName;
    QString projectId;
    qint64 updatedAt = 0;
    // Whether at least one of its prompts is visible: such a task is found through its prompts
    // (or, when its index rows are stale, its title); one without is found through its own texts.
    bool hasVisibleDialog = false;
};

} // namespace quillory
