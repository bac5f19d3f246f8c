#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace quillory {

struct ConversationSummary;

// How many visible tasks a project holds, and how many of them are still being worked on
// (draft, open or executing). Finished and rejected tasks count in the total only.
struct ProjectConversationCounts {
    int total = 0;
    int active = 0;

    // The counts of the tasks given, by project. The board counts every visible task of the
    // library, before its filters, so that narrowing the board never changes its picker's numbers.
    static QHash<QString, ProjectConversationCounts> byProjectId(const std::vector<ConversationSummary>& summaries);
    // Counts one more task of this status.
    void add(const QString& status);

    // " (7/3)" for 7 tasks of which 3 are active.
    QString suffix() const;

    friend bool operator==(const ProjectConversationCounts&, const ProjectConversationCounts&) = default;
};

} // namespace quillory
