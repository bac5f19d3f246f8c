#pragma once

#include "application/lists/conversation_list_controller.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "application/workspace/sidebar/sidebar_task_list_pipeline.h"
#include "infrastructure/database/query_watch.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class ConversationRepository;
struct Project;
class ProjectRepository;
class TimerFactory;
class WorkspaceSidebarQuickActionController;

// Why the sidebar's list is empty.
enum class SidebarTaskListEmptyReason {
    // The list has rows, or shows search results.
    none,
    // The project has no task (or the status filter shows every status).
    noTasks,
    // The status filter hides every task of the project.
    filteredOut,
    // The list could not be read (loadFailure() says why); it is read again shortly.
    loadFailed,
};

// The sidebar's task list, kept current: watches the visible tasks of the selected project (of
// every project when none is selected) and the active projects, and runs the list's pipeline
// again whenever a field that shapes the list changes or its grouping, filter or separator
// settings do. A change of a task's preview wording or prompt counts alone does not run it: the
// tiles concerned redraw from the shared details cache. The grouping and the status filter are
// the quick-action controller's current mode.
class SidebarTaskListController final : public QObject {
    Q_OBJECT

public:
    // `retryTimers` times the reads again after a failed first read.
    SidebarTaskListController(ConversationRepository& conversations, ProjectRepository& projects,
                              WorkspaceSidebarQuickActionController& quickActions, TimerFactory& retryTimers,
                              QObject* parent = nullptr);
    ~SidebarTaskListController() override;

    SidebarEntryListModel& model() { return model_; }
    const SidebarEntryListModel& model() const { return model_; }

    // None follows every project.
    void setProjectFilter(const std::optional<QString>& projectId);
    const std::optional<QString>& projectFilter() const { return projectFilter_; }
    void setSeparatorVisibility(bool statusSeparators, bool prioritySeparators);
    bool showsStatusSeparators() const { return statusSeparators_; }
    bool showsPrioritySeparators() const { return prioritySeparators_; }
    void setSelectedConversationId(const std::optional<QString>& conversationId);
    // The quick actions changed (grouping, filter, collapsed groups): run the pipeline again.
    void refresh();
    void toggleStatusGroup(const QString& status);
    void toggleDoneDayGroup(const QString& dayKey);
    // Opens the collapsed status group (and finished day) that hides the task; whether anything
    // opened. A pinned task sits above every group, and without status grouping nothing is
    // collapsed.
    bool expandGroupsHiding(const QString& conversationId);
    // The bulk menu of the finished days: offered only while the list shows finished tasks by
    // day (status grouping on, priority grouping off) and has at least one day.
    bool isDoneDayBulkMenuEnabled() const;
    // Collapses every finished day of the list; whether any day was listed.
    bool collapseAllDoneDays();
    // Whether anything was collapsed (and so the list changed).
    bool expandAllDoneDays();

    // While a full-text query is entered the list area belongs to the search results, which are
    // not listed yet: the list is empty and says nothing.
    void setShowsSearchResults(bool shows);
    bool showsSearchResults() const { return showsSearchResults_; }

    SidebarTaskListEmptyReason emptyReason() const;
    // Why the list could not be read, while its first read keeps failing.
    const std::optional<QString>& loadFailure() const { return tasks_.loadFailure(); }
    // Reads the list again at once after it could not be read.
    void retryLoad() { tasks_.retry(); }
    // The single status of the filter when it selects exactly one.
    std::optional<QString> singleFilteredStatus() const;
    const QSet<QString>& doneDayKeys() const { return list_.doneDayKeys; }
    // The ids of the listed tasks in list order (none of a collapsed group).
    QStringList visibleConversationIds() const;

signals:
    // The rows were rebuilt (or emptied) or the empty reason may have changed.
    void listChanged();

private:
    void noteChangedRows(int first, int last);
    void takeRecords();
    void takeAllRecords(const std::vector<ConversationListOrderRecord>& records);
    // Puts the reduced records of the rows that came (`insertedRows`, places in `records`) among
    // the held ones.
    void takeInsertedRecords(const std::vector<ConversationListOrderRecord>& records,
                             const std::vector<int>& insertedRows);
    // Tasks came (and those of `reshaped` changed, keeping the order): they go into the kept order
    // and their tiles into their groups in place, without ordering or grouping every task again.
    void placeAdded(const std::vector<int>& reshaped, const std::vector<int>& insertedRows,
                    const SidebarTaskListOptions& options);
    void ensureOrderPlaces();
    // The rows are to show the records now with `options`: whether they were grouped with these
    // already, and so are left to the caller to bring up to date; else they are grouped and shown.
    bool keepsGrouping(const SidebarTaskListOptions& options);
    void takeProjects(const std::vector<Project>& projects);
    SidebarTaskListOptions currentOptions() const;
    void rebuild();
    // Groups again from the previous order, with the records of `rows` (whose changes keep the
    // order) put in their places.
    void regroup(const std::vector<int>& rows, const SidebarTaskListOptions& options);
    // `mayDiffer`, when given, tells the rows that can differ from the model's.
    void showRows(const std::function<bool(const SidebarListRow&)>& mayDiffer = {});

    ConversationListController tasks_;
    ProjectRepository& projects_;
    WorkspaceSidebarQuickActionController& quickActions_;
    SidebarEntryListModel model_;
    std::unique_ptr<QueryWatch<std::vector<Project>>> projectsWatch_;
    std::optional<QString> projectFilter_;
    bool statusSeparators_ = true;
    bool prioritySeparators_ = true;
    bool showsSearchResults_ = false;
    bool isWatching_ = false;
    std::vector<SharedListRecord> reducedRecords_;
    // What the task model reported since the last records: the rows whose record changed in
    // place, and whether rows came, went or moved (then every record is compared again).
    std::vector<int> changedRows_;
    // The rows that came, at their places in the new list.
    std::vector<int> insertedRows_;
    bool rowsRearranged_ = true;
    // The shown records in order as the last rebuild found them, with the options it used; a
    // change that keeps the order is grouped from it without ordering the list again.
    SidebarTaskListOrder order_;
    std::optional<SidebarTaskListOptions> orderOptions_;
    // The place of each task in order_, filled when first needed.
    QHash<QString, int> orderPlaces_;
    // The last pipeline result; its rows went to the model.
    SidebarTaskList list_;
    // The options that grouped the rows the model holds; none while it shows none of the list's.
    std::optional<SidebarTaskListOptions> shownOptions_;
    // Counts the changes of reducedRecords_; the count the model's rows were made from. While the
    // search's results stand in the list's place the rows stay as they are, so the list comes back
    // without a rebuild when nothing it is made of changed meanwhile.
    quint64 recordsRevision_ = 0;
    std::optional<quint64> shownRevision_;
};

} // namespace quillory
