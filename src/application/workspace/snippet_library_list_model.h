#pragma once

#include <QAbstractListModel>

namespace quillory {

class SnippetLibraryController;

// The snippet library's cards as rows: one per snippet the filter keeps, in the library's
// order. A card's texts are ready to show: the title, the preview (the normalised content cut at
// 220 characters), "N uses", and whether the snippet goes into new tasks.
class SnippetLibraryListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        idRole = Qt::UserRole + 1,
        titleRole,
        previewRole,
        usesTextRole,
        includedInNewTasksRole,
    };

    static constexpr int kPreviewLength = 220;

    explicit SnippetLibraryListModel(SnippetLibraryController& controller, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of the snippet, or -1.
    int rowOfSnippet(const QString& snippetId) const;

private:
    SnippetLibraryController& controller_;
};

} // namespace quillory
