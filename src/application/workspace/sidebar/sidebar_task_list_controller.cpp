#include "application/workspace/sidebar/sidebar_task_list_controller.h"

#include "application/workspace/sidebar/sidebar_in_place_regroup.h"
#include "application/workspace/sidebar/workspace_sidebar_quick_action_controller.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "core/utils/time_utils.h"
#include "domain/ordering/conversation_list_ordering.h"
#include "domain/ordering/conversation_packs.h"
#include "infrastructure/repositories/project_repository.h"

#include <algorithm>
#include <utility>

namespace quillory {
namespace {

QSet<QString> toSet(const QStringList& values)
{
    return QSet<QString>(values.begin(), values.end());
}

} // namespace

SidebarTaskListController::SidebarTaskListController(ConversationRepository& conversations, ProjectRepository& projects,
                                                     WorkspaceSidebarQuickActionController& quickActions,
                                                     TimerFactory& retryTimers, QObject* parent)
    : QObject(parent)
    , tasks_(conversations, &retryTimers)
    , projects_(projects)
    , quickActions_(quickActions)
{
    const ConversationListController::Model& source = tasks_.model();
    connect(&source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) { noteChangedRows(first.row(), last.row()); });
    const auto noteRearranged = [this] { rowsRearranged_ = true; };
    connect(&source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row) {
            insertedRows_.push_back(row);
        }
    });
    connect(&source, &QAbstractItemModel::rowsRemoved, this, noteRearranged);
    connect(&source, &QAbstractItemModel::rowsMoved, this, noteRearranged);
    connect(&source, &QAbstractItemModel::modelReset, this, noteRearranged);
    connect(&source, &QAbstractItemModel::layoutChanged, this, noteRearranged);
    connect(&tasks_, &ConversationListController::recordsChanged, this, &SidebarTaskListController::takeRecords);
    connect(&tasks_, &ConversationListController::loadFailureChanged, this, &SidebarTaskListController::listChanged);
}

SidebarTaskListController::~SidebarTaskListController() = default;

void SidebarTaskListController::setProjectFilter(const std::optional<QString>& projectId)
{
    if (isWatching_ && projectId == projectFilter_) {
        return;
    }
    projectFilter_ = projectId;
    if (!projectsWatch_) {
        projectsWatch_ = projects_.watchProjects(
            [this](const std::vector<Project>& projects) { takeProjects(projects); },
            [this](std::exception_ptr error) {
                // The names stay as they were; tiles of unknown projects say so.
                AppLogger::instance().warning(QStringLiteral("project list query failed"), QStringLiteral("lists"),
                                              LogDetails::object(), exceptionText(error));
            });
    }
    isWatching_ = true;
    if (projectId) {
        tasks_.showProject(projectId);
    } else {
        tasks_.showAllProjects();
    }
}

void SidebarTaskListController::setSeparatorVisibility(bool statusSeparators, bool prioritySeparators)
{
    if (statusSeparators == statusSeparators_ && prioritySeparators == prioritySeparators_) {
        return;
    }
    statusSeparators_ = statusSeparators;
    prioritySeparators_ = prioritySeparators;
    rebuild();
}

void SidebarTaskListController::setSelectedConversationId(const std::optional<QString>& conversationId)
{
    model_.setSelectedConversationId(conversationId);
}

void SidebarTaskListController::refresh()
{
    rebuild();
}

void SidebarTaskListController::toggleStatusGroup(const QString& status)
{
    quickActions_.toggleCurrentCollapsedStatus(status);
    rebuild();
}

void SidebarTaskListController::toggleDoneDayGroup(const QString& dayKey)
{
    quickActions_.toggleCurrentCollapsedDoneDay(dayKey);
    rebuild();
}

void SidebarTaskListController::setShowsSearchResults(bool shows)
{
    if (shows != showsSearchResults_) {
        showsSearchResults_ = shows;
        rebuild();
    }
}

bool SidebarTaskListController::expandGroupsHiding(const QString& conversationId)
{
    if (!quickActions_.isStatusGroupingEnabled()) {
        return false;
    }
    const auto found = std::find_if(reducedRecords_.begin(), reducedRecords_.end(),
                                    [&](const SharedListRecord& r) { return r->id == conversationId; });
    if (found == reducedRecords_.end() || (*found)->pinned) {
        return false;
    }
    const SharedListRecord record = *found;
    bool expanded = false;
    if (quickActions_.collapsedStatuses().contains(record->status)) {
        expanded = quickActions_.expandCurrentCollapsedStatus(record->status);
    }
    if (!quickActions_.isPriorityGroupingEnabled() && record->status == QLatin1String("DONE")) {
        const QString dayKey = time_utils::calendarDayKey(record->effectiveCompletedAt());
        if (quickActions_.collapsedDoneDayKeys().contains(dayKey)) {
            expanded = quickActions_.expandCurrentCollapsedDoneDay(dayKey) || expanded;
        }
    }
    if (expanded) {
        rebuild();
    }
    return expanded;
}

bool SidebarTaskListController::isDoneDayBulkMenuEnabled() const
{
    return !showsSearchResults_ && quickActions_.isStatusGroupingEnabled() &&
           !quickActions_.isPriorityGroupingEnabled() && !list_.doneDayKeys.isEmpty();
}

bool SidebarTaskListController::collapseAllDoneDays()
{
    if (list_.doneDayKeys.isEmpty()) {
        return false;
    }
    // Removed first so that every day ends up collapsed, whichever were collapsed before.
    for (const QString& key : list_.doneDayKeys) {
        quickActions_.expandCurrentCollapsedDoneDay(key);
        quickActions_.toggleCurrentCollapsedDoneDay(key);
    }
    rebuild();
    return true;
}

bool SidebarTaskListController::expandAllDoneDays()
{
    const QStringList collapsed = quickActions_.collapsedDoneDayKeys();
    if (collapsed.isEmpty()) {
        return false;
    }
    for (const QString& key : collapsed) {
        quickActions_.expandCurrentCollapsedDoneDay(key);
    }
    rebuild();
    return true;
}

SidebarTaskListEmptyReason SidebarTaskListController::emptyReason() const
{
    if (showsSearchResults_ || model_.rowCount() > 0) {
        return SidebarTaskListEmptyReason::none;
    }
    if (tasks_.loadFailure()) {
        return SidebarTaskListEmptyReason::loadFailed;
    }
    if (quickActions_.currentStatusFilter().areAllSelected() || !list_.projectHasTasks) {
        return SidebarTaskListEmptyReason::noTasks;
    }
    return SidebarTaskListEmptyReason::filteredOut;
}

std::optional<QString> SidebarTaskListController::singleFilteredStatus() const
{
    return quickActions_.currentStatusFilter().singleSelectedStatus();
}

QStringList SidebarTaskListController::visibleConversationIds() const
{
    QStringList ids;
    for (const SidebarListRow& row : model_.records()) {
        if (row.entry.kind == ConversationListEntry::Kind::task) {
            ids.append(row.entry.conversationId);
        }
    }
    return ids;
}

void SidebarTaskListController::noteChangedRows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        changedRows_.push_back(row);
    }
}

void SidebarTaskListController::takeRecords()
{
    const std::vector<ConversationListOrderRecord>& records = tasks_.model().records();
    std::vector<int> changedRows = std::exchange(changedRows_, {});
    const std::vector<int> insertedRows = std::exchange(insertedRows_, {});
    // Rows come in at their places in the new list, earlier ones first.
    if (std::exchange(rowsRearranged_, false) || records.size() != reducedRecords_.size() + insertedRows.size() ||
        !std::is_sorted(insertedRows.begin(), insertedRows.end()) ||
        std::adjacent_find(insertedRows.begin(), insertedRows.end()) != insertedRows.end()) {
        takeAllRecords(records);
        return;
    }
    if (!insertedRows.empty()) {
        takeInsertedRecords(records, insertedRows);
    }
    // Only records changed in place or came: the other rows are as they were, so only these are
    // reduced, compared and given their new details.
    std::sort(changedRows.begin(), changedRows.end());
    changedRows.erase(std::unique(changedRows.begin(), changedRows.end()), changedRows.end());
    const SidebarTaskListOptions options = currentOptions();
    // The order of the last rebuild holds every record but these only while nothing else changed
    // since (records that came while the search's results were shown, say).
    bool orderKept = !showsSearchResults_ && shownRevision_ == recordsRevision_ && orderOptions_ &&
                     orderOptions_->projectFilter == options.projectFilter &&
                     orderOptions_->statusFilter == options.statusFilter &&
                     orderOptions_->grouping.priorityGrouping == options.grouping.priorityGrouping;
    std::vector<int> reshaped;
    for (const int row : changedRows) {
        const ConversationListOrderRecord& record = records[std::size_t(row)];
        // The details first, so rows that the grouping inserts already find theirs.
        model_.updateDetailsOf(record);
        SharedListRecord reduced = SidebarTaskListPipeline::reduced(record);
        SharedListRecord& held = reducedRecords_[std::size_t(row)];
        if (*reduced == *held) {
            continue;
        }
        orderKept = orderKept && SidebarTaskListPipeline::keepsOrder(*held, *reduced, options);
        held = std::move(reduced);
        reshaped.push_back(row);
    }
    if (reshaped.empty() && insertedRows.empty()) {
        return;
    }
    ++recordsRevision_;
    if (!orderKept) {
        rebuild();
    } else if (insertedRows.empty()) {
        regroup(reshaped, options);
    } else {
        placeAdded(reshaped, insertedRows, options);
    }
}

void SidebarTaskListController::takeInsertedRecords(const std::vector<ConversationListOrderRecord>& records,
                                                    const std::vector<int>& insertedRows)
{
    // In place from the end: each held handle moves once to its new row, and only the new records
    // are reduced.
    std::size_t held = reducedRecords_.size();
    reducedRecords_.resize(records.size());
    auto inserted = insertedRows.rbegin();
    for (std::size_t row = records.size(); row-- > 0 && inserted != insertedRows.rend();) {
        if (std::size_t(*inserted) == row) {
            const ConversationListOrderRecord& record = records[row];
            // The details first, so the tile that goes in already finds them.
            model_.addDetailsOf(record);
            reducedRecords_[row] = SidebarTaskListPipeline::reduced(record);
            ++inserted;
        } else {
            reducedRecords_[row] = std::move(reducedRecords_[--held]);
        }
    }
}

void SidebarTaskListController::placeAdded(const std::vector<int>& reshaped, const std::vector<int>& insertedRows,
                                           const SidebarTaskListOptions& options)
{
    // The tasks that came go into the kept order at their places, which only a list ordered by
    // activity (the classic order) without conflict copies (kept beside their task) can say alone.
    std::vector<SharedListRecord> added;
    for (const int row : insertedRows) {
        const SharedListRecord& record = reducedRecords_[std::size_t(row)];
        if (options.projectFilter && record->projectId != *options.projectFilter) {
            continue;
        }
        order_.projectHasTasks = true;
        list_.projectHasTasks = true;
        if (SidebarTaskListPipeline::isShown(*record, options)) {
            added.push_back(record);
        }
    }
    const auto isCopy = [](const SharedListRecord& record) { return ConversationPacks::isConflictCopy(*record); };
    if (options.grouping.priorityGrouping || order_.rowKeys.size() != order_.records.size() ||
        std::any_of(added.begin(), added.end(), isCopy) ||
        (!added.empty() && std::any_of(order_.records.begin(), order_.records.end(), isCopy))) {
        rebuild();
        return;
    }
    // The records that changed in place first, while the places they are looked up by hold.
    std::vector<QString> changedIds;
    // Each as the rows show it and as it is now.
    std::vector<std::pair<SharedListRecord, SharedListRecord>> changedShown;
    const auto before = &ConversationListOrdering::classicBefore;
    const auto heldBefore = [](const SharedListRecord& left, const SharedListRecord& right) {
        return ConversationListOrdering::classicBefore(*left, *right);
    };
    for (const int row : reshaped) {
        const SharedListRecord& record = reducedRecords_[std::size_t(row)];
        // A task the list does not show is not in the order.
        if ((options.projectFilter && record->projectId != *options.projectFilter) ||
            !SidebarTaskListPipeline::isShown(*record, options)) {
            continue;
        }
        // A change that keeps the order leaves the task where the kept order has it, which a
        // bisection finds without placing every task (a conflict copy sits beside its task
        // instead, found by its place).
        auto found = std::lower_bound(order_.records.begin(), order_.records.end(), record, heldBefore);
        if (found == order_.records.end() || (*found)->id != record->id) {
            ensureOrderPlaces();
            const auto place = orderPlaces_.constFind(record->id);
            if (place == orderPlaces_.constEnd()) {
                continue;
            }
            found = order_.records.begin() + *place;
        }
        changedShown.emplace_back(std::exchange(*found, record), record);
        changedIds.push_back(record->id);
    }
    std::sort(added.begin(), added.end(), heldBefore);
    if (!added.empty()) {
        // Each found by bisection, then the order widened in place from the end: every held
        // handle moves once.
        std::vector<std::size_t> places;
        places.reserve(added.size());
        auto from = order_.records.begin();
        for (const SharedListRecord& record : added) {
            from = std::lower_bound(from, order_.records.end(), record, heldBefore);
            places.push_back(std::size_t(from - order_.records.begin()));
        }
        std::size_t held = order_.records.size();
        const std::size_t count = held + added.size();
        order_.records.resize(count);
        order_.rowKeys.resize(count);
        std::size_t next = added.size();
        for (std::size_t row = count; next > 0;) {
            --row;
            if (places[next - 1] == held) {
                --next;
                order_.rowKeys[row] = SidebarTaskListPipeline::taskRowKey(added[next]->id);
                order_.records[row] = added[next];
            } else {
                --held;
                order_.rowKeys[row] = std::move(order_.rowKeys[held]);
                order_.records[row] = std::move(order_.records[held]);
            }
        }
        orderPlaces_.clear();
    }
    if (!keepsGrouping(options)) {
        return;
    }
    bool placed = true;
    const auto placeOf = [this](const QString& id) {
        ensureOrderPlaces();
        return orderPlaces_.value(id, -1);
    };
    for (const auto& [shownBefore, after] : changedShown) {
        placed = placed && SidebarInPlaceRegroup::apply(model_, options.grouping, *shownBefore, after, placeOf);
    }
    placed = placed && SidebarInPlaceRegroup::insert(model_, options.grouping, added, before);
    for (const SharedListRecord& record : added) {
        changedIds.push_back(record->id);
    }
    if (placed) {
        emit listChanged();
        return;
    }
    // Rows placed so far are as grouping gives them; the rest is compared with what it gives.
    list_ = SidebarTaskListPipeline::regroup(order_, options, changedIds);
    showRows([](const SidebarListRow& row) { return row.entry.isSeparator() || row.record != nullptr; });
}

bool SidebarTaskListController::keepsGrouping(const SidebarTaskListOptions& options)
{
    const bool groupedAlike = shownOptions_ == options;
    shownOptions_ = options;
    shownRevision_ = recordsRevision_;
    if (!groupedAlike) {
        list_ = SidebarTaskListPipeline::group(order_, options);
        showRows();
    }
    return groupedAlike;
}

void SidebarTaskListController::ensureOrderPlaces()
{
    if (!orderPlaces_.isEmpty()) {
        return;
    }
    orderPlaces_.reserve(qsizetype(order_.records.size()));
    for (int place = 0; place < int(order_.records.size()); ++place) {
        orderPlaces_.insert(order_.records[std::size_t(place)]->id, place);
    }
}

void SidebarTaskListController::takeAllRecords(const std::vector<ConversationListOrderRecord>& records)
{
    std::vector<SharedListRecord> reduced = SidebarTaskListPipeline::reduced(records);
    // The details first, so rows that the rebuild inserts already find theirs.
    const bool shapeChanged =
        !std::equal(reduced.begin(), reduced.end(), reducedRecords_.begin(), reducedRecords_.end(),
                    [](const SharedListRecord& left, const SharedListRecord& right) { return *left == *right; });
    if (shapeChanged) {
        reducedRecords_ = std::move(reduced);
        ++recordsRevision_;
    }
    model_.updateDetails(records);
    if (shapeChanged) {
        rebuild();
    }
}

void SidebarTaskListController::takeProjects(const std::vector<Project>& projects)
{
    QHash<QString, QString> names;
    for (const Project& project : projects) {
        names.insert(project.id, project.name);
    }
    model_.setProjectNames(std::move(names));
}

SidebarTaskListOptions SidebarTaskListController::currentOptions() const
{
    SidebarTaskListOptions options;
    options.projectFilter = projectFilter_;
    options.statusFilter = quickActions_.currentStatusFilter();
    options.grouping = ConversationListGroupingOptions{
        .statusGrouping = quickActions_.isStatusGroupingEnabled(),
        .priorityGrouping = quickActions_.isPriorityGroupingEnabled(),
        .collapsedStatuses = toSet(quickActions_.collapsedStatuses()),
        .collapsedDoneDayKeys = toSet(quickActions_.collapsedDoneDayKeys()),
        .statusSeparatorVisibility = statusSeparators_,
        .prioritySeparatorVisibility = prioritySeparators_,
    };
    return options;
}

void SidebarTaskListController::rebuild()
{
    if (showsSearchResults_) {
        // The search's results stand in the list's place: its rows stay as they were while they
        // are hidden (the search mode's grouping is not the list's) and are brought up to date when
        // the list shows again.
        emit listChanged();
        return;
    }
    const SidebarTaskListOptions options = currentOptions();
    if (shownOptions_ == options && shownRevision_ == recordsRevision_) {
        // Nothing the rows are made of changed: the list coming back after a search, say.
        emit listChanged();
        return;
    }
    orderPlaces_.clear();
    order_ = SidebarTaskListPipeline::order(reducedRecords_, options);
    orderOptions_ = options;
    shownOptions_ = options;
    shownRevision_ = recordsRevision_;
    list_ = SidebarTaskListPipeline::group(order_, options);
    showRows();
}

void SidebarTaskListController::regroup(const std::vector<int>& rows, const SidebarTaskListOptions& options)
{
    ensureOrderPlaces();
    // Few at a time: looked up in order rather than hashed, once per row of the list.
    std::vector<QString> changedIds;
    // The shown task that changed, as the rows show it, and its place (the last one's).
    SharedListRecord shownBefore;
    int shownPlace = -1;
    for (const int row : rows) {
        const SharedListRecord& record = reducedRecords_[std::size_t(row)];
        // A task of another project is not in the order.
        const auto place = orderPlaces_.constFind(record->id);
        if (place != orderPlaces_.constEnd()) {
            shownPlace = *place;
            shownBefore = std::exchange(order_.records[std::size_t(shownPlace)], record);
            changedIds.push_back(record->id);
        }
    }
    // Grouped alike, a task row can differ from the model's only when its record changed: the
    // other task rows come without their record (the model keeps its own) and are not compared;
    // the separators (counts, collapsed groups) always are.
    if (!keepsGrouping(options)) {
        return;
    }
    if (changedIds.empty()) {
        // Only tasks the list does not show changed.
        emit listChanged();
        return;
    }
    if (changedIds.size() == 1) {
        const SharedListRecord& after = order_.records[std::size_t(shownPlace)];
        const auto placeOf = [this](const QString& id) { return orderPlaces_.value(id, -1); };
        if (SidebarInPlaceRegroup::apply(model_, options.grouping, *shownBefore, after, placeOf)) {
            emit listChanged();
            return;
        }
    }
    list_ = SidebarTaskListPipeline::regroup(order_, options, changedIds);
    showRows([](const SidebarListRow& row) { return row.entry.isSeparator() || row.record != nullptr; });
}

void SidebarTaskListController::showRows(const std::function<bool(const SidebarListRow&)>& mayDiffer)
{
    if (mayDiffer) {
        model_.setRecords(std::move(list_.rows), mayDiffer);
    } else {
        model_.setRecords(std::move(list_.rows));
    }
    list_.rows.clear();
    emit listChanged();
}

} // namespace quillory
