#pragma once

#include "application/lists/record_list_model.h"
#include "application/workspace/sidebar/conversation_tile_details_cache.h"
#include "application/workspace/sidebar/sidebar_list_row.h"

#include <QHash>
#include <QString>

#include <optional>

namespace quillory {

// The rows of the sidebar's task list, kept by key so that an ordinary change moves, inserts,
// removes or redraws rows and never resets the model. Besides the row's own entry and record it
// answers what a tile shows from elsewhere: the live preview and open count from the details
// cache, the project's name, whether the task is selected, and the view keys of the parts the
// delegate paints (ViewKeysRole), by which tests find a dot, an indicator or a pin.
class SidebarEntryListModel final : public RecordListModel<SidebarListRow, &SidebarListRow::key> {
public:
    enum Role {
        KindRole = IdRole + 1, // ConversationListEntry::Kind as int
        ConversationIdRole,
        StatusRole,
        CountRole,
        CollapsedRole,
        PriorityRole,
        DayKeyRole,
        TitleRole,
        HasPreviewRole, // the record says there is a preview: its space is reserved
        PreviewTextRole,
        ProjectNameRole,
        OpenDialogCountRole,
        PinnedRole,
        LastActivityAtRole,
        ConflictCopyLabelRole,
        SelectedRole,
        ShowsOpenIndicatorRole,
        ViewKeysRole, // QStringList
    };

    static inline const QString unknownProjectName = QStringLiteral("Unknown project");

    explicit SidebarEntryListModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Brings in new details; the rows of the tasks whose details changed redraw.
    void updateDetails(const std::vector<ConversationListOrderRecord>& records);
    // Brings in the details of one task whose record changed; its row redraws when they did.
    void updateDetailsOf(const ConversationListOrderRecord& record);
    // The same for a task that has no row yet (one that came), so no row redraws.
    void addDetailsOf(const ConversationListOrderRecord& record);
    const ConversationTileDetails* detailsOf(const QString& conversationId) const;
    void setProjectNames(QHash<QString, QString> names);
    // The active project's name, or "Unknown project".
    QString projectNameOf(const QString& projectId) const;
    void setSelectedConversationId(const std::optional<QString>& conversationId);
    const std::optional<QString>& selectedConversationId() const { return selected_; }

    // The row whose key is "conversation:<id>", or -1.
    int rowOfConversation(const QString& conversationId) const;

private:
    void announceTaskRow(const QString& conversationId);
    QStringList viewKeys(const SidebarListRow& row) const;

    ConversationTileDetailsCache details_;
    QHash<QString, QString> projectNames_;
    std::optional<QString> selected_;
};

} // namespace quillory
