/*
 * Presents the controller's visible snippets to Qt views without keeping a copy. A row number is
 * an index into visibleSnippets(), read afresh on each call, and the controller's changed() signal
 * becomes a model reset. The controller is held by reference, so it must exist for as long as the
 * model is used.
 */
#include "application/workspace/snippet_library_list_model.h"

#include "application/workspace/snippet_library_controller.h"
#include "core/utils/text_normalizer.h"

namespace quillory {

SnippetLibraryListModel::SnippetLibraryListModel(SnippetLibraryController& controller, QObject* parent)
    : QAbstractListModel(parent)
    , controller_(controller)
{
    // The controller replaces its list as a whole (a new filter, a write seen by its watch).
    connect(&controller_, &SnippetLibraryController::changed, this, [this] {
        // Nothing stands between the two calls because the controller has already swapped its list
        // when the signal arrives. A reset invalidates existing indexes, so a snippet has to be
        // found again by its id.
        beginResetModel();
        endResetModel();
    });
}

int SnippetLibraryListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : static_cast<int>(controller_.visibleSnippets().size());
}

QVariant SnippetLibraryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Snippet& snippet = controller_.visibleSnippets()[static_cast<size_t>(index.row())];
    switch (role) {
    case idRole:
        return snippet.id;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case titleRole:
        return snippet.title;
    case previewRole:
        return TextNormalizer::previewText(snippet.content, kPreviewLength);
    case usesTextRole:
        return QString::number(snippet.usageCount) + QStringLiteral(" uses");
    case includedInNewTasksRole:
        return snippet.includeInNewPrompts;
    default:
        return {};
    }
}

QHash<int, QByteArray> SnippetLibraryListModel::roleNames() const
{
    // Starting from the base names keeps Qt's standard roles reachable by name beside the card's
    // own.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(idRole, "snippetId");
    names.insert(titleRole, "snippetCardTitle");
    names.insert(previewRole, "snippetCardPreview");
    names.insert(usesTextRole, "snippetCardUses");
    names.insert(includedInNewTasksRole, "snippetCardIncluded");
    return names;
}

// Searches the visible list only, so a stored snippet that the filter hides also gives -1. The row
// holds until the next reset.
int SnippetLibraryListModel::rowOfSnippet(const QString& snippetId) const
{
    const std::vector<Snippet>& snippets = controller_.visibleSnippets();
    for (size_t row = 0; row < snippets.size(); ++row) {
        if (snippets[row].id == snippetId) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

} // namespace quillory
