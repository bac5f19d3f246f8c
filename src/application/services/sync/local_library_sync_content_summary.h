#pragma once

#include <QtGlobal>

namespace quillory {

// How much of the local library sync would upload or lose: live projects (the reserved one never
// counts), tasks, prompts of live tasks and snippets.
struct LocalLibrarySyncContentSummary {
    qint64 projectCount = 0;
    qint64 conversationCount = 0;
    qint64 dialogCount = 0;
    qint64 snippetCount = 0;

    bool hasSyncRelevantData() const { return projectCount + conversationCount + dialogCount + snippetCount > 0; }

    bool operator==(const LocalLibrarySyncContentSummary&) const = default;
};

} // namespace quillory
