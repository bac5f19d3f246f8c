#pragma once

#include "application/board/conversation_kanban_project_option.h"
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

signals:
    void changed();

private:
    void rebuildOptions();

    std::vector<ConversationSummary> summaries_;
    std::vector<Project> projects_;
    std::vector<ConversationKanbanProjectOption> options_;
    bool hasSummaries_ = false;
    bool hasProjects_ = false;
    std::unique_ptr<QueryWatch<std::vector<ConversationSummary>>> summariesWatch_;
    std::unique_ptr<QueryWatch<std::vector<Project>>> projectsWatch_;
};

} // namespace quillory
