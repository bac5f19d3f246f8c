#pragma once

#include "application/board/conversation_kanban_project_option.h"
#include "application/workspace/controls/project_conversation_counts.h"
#include "domain/models/conversation_summary_reading.h"
#include "domain/records/projects_table.h"

#include <QHash>
#include <QObject>

#include <memory>
#include <vector>

namespace quillory {

class ConversationRepository;
class ProjectRepository;
template <class T> class QueryWatch;

// What the board shows while it is open: every task of the library and the project list with
// its counts, kept current by two watches that end with it. The tasks' watch says on the database
// worker which tasks changed, so that a delivery costs the main thread what changed, not the
// library: the list is held as read, and the project counts follow the changed tasks.
class ConversationKanbanBoardSource final : public QObject {
    Q_OBJECT

public:
    ConversationKanbanBoardSource(ConversationRepository& conversations, ProjectRepository& projects,
                                  QObject* parent = nullptr);
    ~ConversationKanbanBoardSource() override;

    // Until both lists have arrived once.
    bool isLoading() const { return !hasSummaries_ || !hasProjects_; }
    bool hasProjects() const { return hasProjects_; }
    const std::vector<ConversationSummary>& summaries() const { return *summaries_; }
    // The same list as read and shared: what the board's handles to its tasks keep.
    const std::shared_ptr<const std::vector<ConversationSummary>>& sharedSummaries() const { return summaries_; }
    const std::vector<Project>& projects() const { return projects_; }
    const std::vector<ConversationKanbanProjectOption>& projectOptions() const { return options_; }
    bool containsProject(const QString& projectId) const;

signals:
    // `changes` says how the tasks changed since the reading before, so that a board built from
    // that one can follow; empty when only the projects changed, and for the first reading, which
    // has nothing to follow.
    void changed(const ConversationSummaryChanges& changes);

private:
    void take(const ConversationSummaryReading& reading);
    void rebuildOptions(const ConversationSummaryChanges& changes);

    std::shared_ptr<const std::vector<ConversationSummary>> summaries_;
    QHash<QString, ProjectConversationCounts> projectCounts_;
    std::vector<Project> projects_;
    std::vector<ConversationKanbanProjectOption> options_;
    bool hasSummaries_ = false;
    bool hasProjects_ = false;
    std::unique_ptr<QueryWatch<ConversationSummaryReading>> summariesWatch_;
    std::unique_ptr<QueryWatch<std::vector<Project>>> projectsWatch_;
};

} // namespace quillory
