#pragma once

#include "application/lists/record_list_model.h"
#include "domain/models/conversation_list_order_record.h"
#include "infrastructure/database/query_watch.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class ConversationRepository;

// The task list of one project, kept current: owns the watch on the project's visible tasks and
// feeds each new result to its model, which views show. Choosing another project stops the old
// watch at once. The repository must outlive the controller.
class ConversationListController final : public QObject {
    Q_OBJECT

public:
    using Model = RecordListModel<ConversationListOrderRecord>;

    explicit ConversationListController(ConversationRepository& conversations, QObject* parent = nullptr);

    Model& model() { return model_; }
    const std::optional<QString>& projectId() const { return projectId_; }

    // Follows the tasks of `projectId` in list order; none empties the list. The rows of the
    // project shown before go at once, so a view never shows them under the new project.
    void showProject(const std::optional<QString>& projectId);
    // Follows the visible tasks of every project in list order.
    void showAllProjects();
    bool showsAllProjects() const { return showsAllProjects_; }

signals:
    // After the model took a result (or was emptied), once per result.
    void recordsChanged();

private:
    void takeRecords(const std::vector<ConversationListOrderRecord>& records);
    void logFailure(std::exception_ptr error) const;

    ConversationRepository& conversations_;
    Model model_;
    std::optional<QString> projectId_;
    bool showsAllProjects_ = false;
    // Declared after the model it feeds, so it stops first.
    std::unique_ptr<QueryWatch<std::vector<ConversationListOrderRecord>>> watch_;
};

} // namespace quillory
