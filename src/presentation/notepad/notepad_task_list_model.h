#pragma once

#include "application/notepad/notepad_task_bar_rows.h"

#include <QAbstractListModel>

#include <functional>
#include <optional>
#include <vector>

namespace quillory {

// The rows of notepad's left task bar for its list view: project groups, tasks, and the search's
// snippet and state rows. A task row can be dragged (as a notepad task) when the screen allows
// it; a group or a task row takes a dragged task that may move to its project.
class NotepadTaskListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { RowKindRole = Qt::UserRole + 1, SelectedRole, InsertEnabledRole, DropTargetRole };

    struct Actions {
        std::function<bool(const QString& conversationId)> draggable;
        std::function<bool(const QString& conversationId, const QString& projectId)> canDrop;
        std::function<void(const QString& conversationId, const QString& projectId, const QString& projectLabel)> drop;
    };

    explicit NotepadTaskListModel(QObject* parent = nullptr);

    void setActions(Actions actions) { actions_ = std::move(actions); }
    // Replaces the rows; a list equal to the shown one only updates the selection look.
    void show(std::vector<NotepadTaskBarRow> rows, const std::optional<QString>& selectedId, bool canInsertSnippets);
    const std::vector<NotepadTaskBarRow>& rows() const { return rows_; }
    const NotepadTaskBarRow* rowAt(int row) const;
    // The row a dragged task would be dropped on now (-1 for none): it shows the drop-target look.
    void setDropTargetRow(int row);
    // The row of a task, or -1.
    int rowOfTask(const QString& conversationId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    QString accessibleText(const NotepadTaskBarRow& row) const;

    std::vector<NotepadTaskBarRow> rows_;
    std::optional<QString> selectedId_;
    bool canInsertSnippets_ = false;
    int dropTargetRow_ = -1;
    Actions actions_;
};

} // namespace quillory
