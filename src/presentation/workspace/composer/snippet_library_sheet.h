#pragma once

#include "domain/records/snippets_table.h"
#include "presentation/workspace/composer/snippet_library_card_layout.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;

namespace quillory {

class ConversationEditorService;
class SnippetLibraryCardDelegate;
class SnippetLibraryController;
class SnippetLibraryListModel;
class SnippetRepository;
class WorkspaceWork;

// The snippet library: a filter, the snippets as cards (title, preview, uses, insert, insert and
// close, edit, delete) in a list view, and "New snippet". Inserting leaves the sheet open so that
// several snippets can go in a row.
class SnippetLibrarySheet final : public QDialog {
    Q_OBJECT

public:
    // Inserting, removing and saving run as `work`, which the workspace waits for before it goes.
    SnippetLibrarySheet(SnippetRepository& snippets, ConversationEditorService& editor, WorkspaceWork& work,
                        QWidget* parent = nullptr);
    ~SnippetLibrarySheet() override;

    // Opens a sheet over the context's window; it deletes itself when closed.
    static SnippetLibrarySheet* open(QWidget* context, SnippetRepository& snippets, ConversationEditorService& editor,
                                     WorkspaceWork& work);

    SnippetLibraryController& controller() const { return *controller_; }
    QListView* list() const { return list_; }
    SnippetLibraryListModel& model() const { return *model_; }
    // Where a part of the row's card sits, in the list's viewport.
    QRect cardPartRect(int row, SnippetLibraryCardLayout::Part part) const;
    // Opens the editor for a new snippet (none) or for one of the library's.
    void openEditor(const std::optional<QString>& snippetId);

private:
    void syncEmptyState();
    void handlePart(const QString& snippetId, SnippetLibraryCardLayout::Part part);
    void insert(const QString& snippetId, bool close);

    WorkspaceWork& work_;
    SnippetLibraryController* controller_;
    SnippetLibraryListModel* model_;
    SnippetLibraryCardDelegate* delegate_;
    QLineEdit* filter_;
    QListView* list_;
    QLabel* empty_;
};

} // namespace quillory
