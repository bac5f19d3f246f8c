#pragma once

#include "domain/records/snippets_table.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace quillory {

class ConversationEditorService;
class SnippetLibraryController;
class SnippetRepository;

// The snippet library: a filter, the snippets as cards (title, preview, uses, insert, insert and
// close, edit, delete) and "New snippet". Inserting leaves the sheet open so that several
// snippets can go in a row.
class SnippetLibrarySheet final : public QDialog {
    Q_OBJECT

public:
    SnippetLibrarySheet(SnippetRepository& snippets, ConversationEditorService& editor, QWidget* parent = nullptr);
    ~SnippetLibrarySheet() override;

    // Opens a sheet over the context's window; it deletes itself when closed.
    static SnippetLibrarySheet* open(QWidget* context, SnippetRepository& snippets, ConversationEditorService& editor);

    SnippetLibraryController& controller() const { return *controller_; }
    // Opens the editor for a new snippet (none) or for one of the library's.
    void openEditor(const std::optional<QString>& snippetId);

private:
    void rebuildCards();
    QWidget* cardFor(const Snippet& snippet);
    void insert(const QString& snippetId, bool close);

    SnippetLibraryController* controller_;
    QLineEdit* filter_;
    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
};

} // namespace quillory
