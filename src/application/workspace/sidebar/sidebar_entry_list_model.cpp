/*
 * Presents the sidebar's rows to the view by role. A row's entry supplies its kind and separator
 * data, its record supplies the stored task fields, and the preview and open prompt count come
 * from a separate cache keyed by task id. Project names and the selection are also held beside the
 * rows, so each can change without the rows being replaced. The setters and detail updates store
 * the new state first and then emit dataChanged for the rows concerned.
 */
#include "application/workspace/sidebar/sidebar_entry_list_model.h"

#include "core/dialog_status.h"

namespace quillory {

SidebarEntryListModel::SidebarEntryListModel(QObject* parent)
    : RecordListModel(parent)
{
}

QVariant SidebarEntryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const SidebarListRow& row = at(index.row());
    const ConversationListEntry& entry = row.entry;
    // Null for separators, so each role below that reads it has a fallback.
    const ConversationListOrderRecord* record = row.record.get();
    switch (role) {
    case Qt::DisplayRole:
        switch (entry.kind) {
        case ConversationListEntry::Kind::task:
            return record ? record->derivedTitle : QString();
        case ConversationListEntry::Kind::statusSeparator:
            // The count covers collapsed tasks too: a group of three reads as its label followed
            // by " (3)".
            return DialogStatus::displayLabel(entry.status.value_or(QString())) + QStringLiteral(" (") +
                   QString::number(entry.count) + QLatin1Char(')');
        case ConversationListEntry::Kind::prioritySeparator:
            return QStringLiteral("Priority ") + QString::number(entry.priority);
        case ConversationListEntry::Kind::doneDaySeparator:
            return entry.label + QStringLiteral(" (") + QString::number(entry.count) + QLatin1Char(')');
        }
        return {};
    case KindRole:
        return int(entry.kind);
    case ConversationIdRole:
        return entry.conversationId;
    case StatusRole:
        // A task answers with its record's own status. The entry's status is set only inside
        // status groups and would be missing for a pinned task.
        if (entry.kind == ConversationListEntry::Kind::task) {
            return record ? record->status : QString();
        }
        return entry.status.value_or(QString());
    case CountRole:
        return entry.count;
    case CollapsedRole:
        return entry.collapsed;
    case PriorityRole:
        // A priority separator has no record and carries its own value; a task answers with its
        // record's, and the other separators with 0.
        return entry.kind == ConversationListEntry::Kind::prioritySeparator ? entry.priority
                                                                            : (record ? record->priority : 0);
    case DayKeyRole:
        return entry.dayKey;
    case TitleRole:
        return record ? record->derivedTitle : QString();
    case HasPreviewRole:
        // Looks at the stored text in the record, while the wording itself comes from the details
        // cache below.
        return record && !record->previewText.isEmpty();
    case PreviewTextRole: {
        const ConversationTileDetails* details = detailsOf(entry.conversationId);
        return details ? details->previewText : QString();
    }
    case ProjectNameRole:
        return record ? projectNameOf(record->projectId) : QString();
    case OpenDialogCountRole: {
        const ConversationTileDetails* details = detailsOf(entry.conversationId);
        return details ? details->openDialogCount : 0;
    }
    case PinnedRole:
        return record && record->pinned;
    case LastActivityAtRole:
        return record ? record->lastActivityAt : 0;
    case ConflictCopyLabelRole:
        return record ? record->conflictCopyLabel().value_or(QString()) : QString();
    case SelectedRole:
        // The kind is checked first because separators have an empty conversationId, which must
        // not match a selection. With nothing selected, the empty optional equals no id.
        return entry.kind == ConversationListEntry::Kind::task && selected_ == entry.conversationId;
    case ShowsOpenIndicatorRole: {
        const ConversationTileDetails* details = detailsOf(entry.conversationId);
        // Combines the record's status with the cached count, so the indicator can change on a
        // details update alone.
        return record && record->status == DialogStatus::executing && details && details->openDialogCount > 0;
    }
    case ViewKeysRole:
        return viewKeys(row);
    default:
        return KeyedListModel::data(index, role);
    }
}

QHash<int, QByteArray> SidebarEntryListModel::roleNames() const
{
    // Starts from the inherited names so that the base model's roles stay reachable from the view.
    QHash<int, QByteArray> names = KeyedListModel::roleNames();
    names.insert({{KindRole, "kind"},
                  {ConversationIdRole, "conversationId"},
                  {StatusRole, "status"},
                  {CountRole, "count"},
                  {CollapsedRole, "collapsed"},
                  {PriorityRole, "priority"},
                  {DayKeyRole, "dayKey"},
                  {TitleRole, "title"},
                  {HasPreviewRole, "hasPreview"},
                  {PreviewTextRole, "previewText"},
                  {ProjectNameRole, "projectName"},
                  {OpenDialogCountRole, "openDialogCount"},
                  {PinnedRole, "pinned"},
                  {LastActivityAtRole, "lastActivityAt"},
                  {ConflictCopyLabelRole, "conflictCopyLabel"},
                  {SelectedRole, "selected"},
                  {ShowsOpenIndicatorRole, "showsOpenIndicator"},
                  {ViewKeysRole, "viewKeys"}});
    return names;
}

// Lists the keys of the parts a row displays, which vary with its state. A pinned, executing task
// with two open prompts gives three keys: dot, open indicator and pin button. With no open prompts
// the indicator's key is left out.
QStringList SidebarEntryListModel::viewKeys(const SidebarListRow& row) const
{
    const ConversationListEntry& entry = row.entry;
    switch (entry.kind) {
    case ConversationListEntry::Kind::task: {
        const QString& id = entry.conversationId;
        if (!row.record) {
            return {};
        }
        QStringList keys{QStringLiteral("conversation-tile-status-dot-") + id};
        const ConversationTileDetails* details = detailsOf(id);
        // The same condition as ShowsOpenIndicatorRole; the two must change together, or the keys
        // would name an indicator the tile does not show.
        if (row.record->status == DialogStatus::executing && details && details->openDialogCount > 0) {
            keys.append(QStringLiteral("conversation-tile-status-open-indicator-") + id);
        }
        if (row.record->pinned) {
            keys.append(QStringLiteral("conversation-pin-button-") + id);
        }
        return keys;
    }
    case ConversationListEntry::Kind::statusSeparator: {
        const QString status = entry.status.value_or(QString());
        return {QStringLiteral("conversation-status-separator-") + status,
                QStringLiteral("conversation-status-separator-count-") + status,
                QStringLiteral("conversation-status-separator-icon-") + status};
    }
    case ConversationListEntry::Kind::doneDaySeparator:
        return {QStringLiteral("conversation-done-day-separator-") + entry.dayKey,
                QStringLiteral("conversation-done-day-separator-icon-") + entry.dayKey};
    case ConversationListEntry::Kind::prioritySeparator:
        return {};
    }
    return {};
}

void SidebarEntryListModel::updateDetails(const std::vector<ConversationListOrderRecord>& records)
{
    // The cache is already up to date when the first row is announced, so a view that reads back
    // at once gets the new details.
    for (const QString& id : details_.update(records)) {
        announceTaskRow(id);
    }
}

void SidebarEntryListModel::updateDetailsOf(const ConversationListOrderRecord& record)
{
    if (details_.updateOne(record)) {
        announceTaskRow(record.id);
    }
}

// Stores the details without announcing them: the cache's answer is dropped and no dataChanged
// goes out.
void SidebarEntryListModel::addDetailsOf(const ConversationListOrderRecord& record)
{
    details_.updateOne(record);
}

const ConversationTileDetails* SidebarEntryListModel::detailsOf(const QString& conversationId) const
{
    // Separators carry an empty id and have no details, so they skip the lookup.
    return conversationId.isEmpty() ? nullptr : details_.find(conversationId);
}

void SidebarEntryListModel::setProjectNames(QHash<QString, QString> names)
{
    // Equal names end here, sparing every tile a needless refresh.
    if (names == projectNames_) {
        return;
    }
    projectNames_ = std::move(names);
    if (rowCount() > 0) {
        // Any row may show a renamed project, so the whole range is announced, limited to the one
        // role. The check above keeps an empty list from forming a range that ends at row -1.
        emit dataChanged(index(0), index(rowCount() - 1), {ProjectNameRole});
    }
}

QString SidebarEntryListModel::projectNameOf(const QString& projectId) const
{
    const auto found = projectNames_.constFind(projectId);
    // An id without an entry falls back to the shared placeholder name.
    return found == projectNames_.constEnd() ? unknownProjectName : *found;
}

void SidebarEntryListModel::setSelectedConversationId(const std::optional<QString>& conversationId)
{
    if (conversationId == selected_) {
        return;
    }
    // The selection is swapped before either row is announced, so a view reading SelectedRole
    // during the first signal already sees the old row as unselected.
    const std::optional<QString> previous = std::exchange(selected_, conversationId);
    if (previous) {
        announceTaskRow(*previous);
    }
    if (selected_) {
        announceTaskRow(*selected_);
    }
}

int SidebarEntryListModel::rowOfConversation(const QString& conversationId) const
{
    // The prefix is part of the row key and has to match the keys the rows are stored under;
    // otherwise no task would be found and none of the row announcements would go out.
    return rowOf(QStringLiteral("conversation:") + conversationId);
}

void SidebarEntryListModel::announceTaskRow(const QString& conversationId)
{
    const int row = rowOfConversation(conversationId);
    // A task may have details or be selected without having a row, for instance inside a collapsed
    // group. There is then nothing to redraw.
    if (row >= 0) {
        // No roles are named, which in Qt means that all of them may have changed, derived ones
        // such as ViewKeysRole included.
        emit dataChanged(index(row), index(row));
    }
}

} // namespace quillory
