#pragma once

#include "application/workspace/snippet_draft.h"
#include "domain/records/snippets_table.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace quillory {

class ConversationEditorService;
class SnippetRepository;
template <class T> class QueryWatch;

// The snippet library's data: the library's snippets as stored (newest first), narrowed by a
// filter, and the library's actions: insert into the composer, save, delete.
class SnippetLibraryController final : public QObject {
    Q_OBJECT

public:
    SnippetLibraryController(SnippetRepository& snippets, ConversationEditorService& editor, QObject* parent = nullptr);
    ~SnippetLibraryController() override;

    void setFilter(const QString& filter);
    const std::vector<Snippet>& visibleSnippets() const { return visible_; }

    // Appends the snippet to the composer after a blank line and counts one more use.
    QCoro::Task<> insert(QString snippetId);
    // Saves a valid draft (trimmed title, content as typed); a draft with problems is not saved.
    QCoro::Task<> save(SnippetDraft draft);
    QCoro::Task<> remove(QString snippetId);

    // The filter, case-sensitive: the normalised query in the normalised title, or else in the
    // normalised content. An empty query keeps every snippet.
    static std::vector<Snippet> filtered(const std::vector<Snippet>& snippets, const QString& filter);

signals:
    void changed();

private:
    void refilter();

    SnippetRepository& snippets_;
    ConversationEditorService& editor_;
    std::unique_ptr<QueryWatch<std::vector<Snippet>>> watch_;
    std::vector<Snippet> all_;
    std::vector<Snippet> visible_;
    QString filter_;
};

} // namespace quillory
