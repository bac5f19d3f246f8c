#pragma once

#include "application/lists/record_list_model.h"
#include "domain/models/conversation_list_order_record.h"
#include "infrastructure/database/keyed_list_changes.h"
#include "infrastructure/database/query_watch.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class ConversationRepository;
class SingleShotTimer;
class TimerFactory;

// The task list of one project, kept current: owns the watch on the project's visible tasks and
// feeds each new result to its model, which views show. The watch says which rows came or changed
// (compared on the worker), so a result of thousands of tasks costs the model only those. Choosing another project
// stops the old watch at once. The repository must outlive the controller.
//
// A first read that fails leaves the list with no rows to show, which is not the same as a
// project without tasks: the failure is kept (loadFailure()) until a read succeeds, and with
// `retryTimers` the read is tried again after 1 s, then after twice as long each time up to 30 s.
// A read that fails after one succeeded keeps the rows it had; the next committed change runs it
// again.
class ConversationListController final : public QObject {
    Q_OBJECT

public:
    using Model = RecordListModel<ConversationListOrderRecord>;

    static constexpr int kFirstRetryDelayMs = 1000;
    static constexpr int kLongestRetryDelayMs = 30000;

    explicit ConversationListController(ConversationRepository& conversations, TimerFactory* retryTimers = nullptr,
                                        QObject* parent = nullptr);
    ~ConversationListController() override;

    Model& model() { return model_; }
    const std::optional<QString>& projectId() const { return projectId_; }

    // Follows the tasks of `projectId` in list order; none empties the list. The rows of the
    // project shown before go at once, so a view never shows them under the new project.
    void showProject(const std::optional<QString>& projectId);
    // Follows the visible tasks of every project in list order.
    void showAllProjects();
    bool showsAllProjects() const { return showsAllProjects_; }

    // Why the list has not been read, while its first read keeps failing; none once one succeeded.
    const std::optional<QString>& loadFailure() const { return loadFailure_; }
    // Reads again at once after a failed first read; does nothing otherwise.
    void retry();

signals:
    // After the model took a result (or was emptied), once per result.
    void recordsChanged();
    // loadFailure() changed.
    void loadFailureChanged();

private:
    // Follows the project chosen now from scratch: no rows, no failure, the first retry delay.
    void watch();
    void startWatch();
    void takeResult(const KeyedListDelivery<ConversationListOrderRecord>& delivery);
    void takeRecords(const std::vector<ConversationListOrderRecord>& records);
    void takeFailure(std::exception_ptr error);
    void setLoadFailure(std::optional<QString> failure);

    ConversationRepository& conversations_;
    Model model_;
    std::optional<QString> projectId_;
    bool showsAllProjects_ = false;
    // Whether the current watch has delivered a result.
    bool hasResult_ = false;
    std::optional<QString> loadFailure_;
    int retryDelayMs_ = kFirstRetryDelayMs;
    std::unique_ptr<SingleShotTimer> retryTimer_;
    // Declared after the model it feeds, so it stops first.
    std::unique_ptr<QueryWatch<KeyedListDelivery<ConversationListOrderRecord>>> watch_;
};

} // namespace quillory
