#pragma once

#include "application/board/conversation_kanban_project_option.h"
#include "application/board/conversation_kanban_summary_changes.h"
#include "domain/models/conversation_summary.h"
#include "domain/records/projects_table.h"

#include <QObject>

#include <memory>
#include <vector>

namespace quillory {

class ConversationRepository;
class ProjectRepository;
template <class T> class QueryWatch;

// What the board shows while it is open: every task of the library and the project list with
// its counts, kept current by two watches that end with it.
class ConversationKanbanBoardSource final : public QObject {
    Q_OBJECT

public:
    ConversationKanbanBoardSource(ConversationRepository& conversations, ProjectRepository& projects,
                                  QObject* parent = nullptr);
    ~ConversationKanbanBoardSource() override;

    // Until both lists have arrived once.
    bool isLoading() const { return !hasSummaries_ || !hasProjects_; }
    bool hasProjects() const { return hasProjects_; }
    const std::vector<ConversationSummary>& summaries() const { return summaries_; }
    const std::vector<Project>& projects() const { return projects_; }
    const std::vector<ConversationKanbanProjectOption>& projectOptions() const { return options_; }
    bool containsProject(const QString& projectId) const;
    // While `changed` is delivered: how the tasks changed since the reading before, so that a
    // board built from that one can follow; empty when only the projects changed. Not set by the
    // first reading, which has nothing to follow.
    const ConversationKanbanSummaryChanges& lastChanges() const { return lastChanges_; }

signals:
    void changed();

private:
    void rebuildOptions();

    std::vector<ConversationSummary> summaries_;
    std::vector<Project> projects_;
    std::vector<ConversationKanbanProjectOption> options_;
    ConversationKanbanSummaryChanges lastChanges_;
    bool hasSummaries_ = false;
    bool hasProjects_ = false;
    std::unique_ptr<QueryWatch<std::vector<ConversationSummary>>> summariesWatch_;
    std::unique_ptr<QueryWatch<std::vector<Project>>> projectsWatch_;
};

} // namespace quillory
