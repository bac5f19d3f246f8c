#pragma once

#include "core/utils/workspace_search_records.h"
#include "infrastructure/database/sqlite/sqlite_change_mark.h"
#include "infrastructure/repositories/conversation_search_candidate.h"
#include "infrastructure/repositories/search_scope.h"

#include <optional>
#include <utility>
#include <vector>

namespace quillory {

class SqliteConnection;

// Every visible task as the task stages of a search read it, kept per connection with the folded
// words of its title, notes and project name in one sorted list, so a query looks up the few tasks
// that hold its words instead of reading and matching every task again. It is read again whenever
// a row of the connection changed since it was built.
class ConversationCandidateIndex {
public:
    // The connection's index, brought up to date; none for the first search after a change, or
    // inside a transaction, where nothing read may be kept (see SqliteChangeMark).
    static const ConversationCandidateIndex* current(SqliteConnection& connection);

    // The tasks of the scope holding a word that begins with the first word of one of the chunks,
    // folded: a superset of those whose texts the matcher accepts for every chunk, with or without
    // case sensitivity or whole words, in the order of the task read.
    std::vector<ConversationSearchCandidate> candidates(const SearchScope& scope,
                                                        const QList<WorkspaceSearchChunk>& chunks) const;
    // The tasks of the scope without a visible prompt, in the order of the task read.
    std::vector<ConversationSearchCandidate> withoutVisiblePrompt(const SearchScope& scope) const;

private:
    void rebuild(SqliteConnection& connection);
    std::vector<ConversationSearchCandidate> inScope(const SearchScope& scope, const std::vector<int>& indexes) const;

    std::optional<SqliteChangeMark> mark_;
    std::optional<SqliteChangeMark> lastSearched_;
    std::vector<ConversationSearchCandidate> tasks_;
    // The folded title, notes and project name of every task, which words_ points into.
    std::vector<QString> foldedTexts_;
    // (folded word, index into tasks_), sorted, each pair once.
    std::vector<std::pair<QStringView, int>> words_;
};

} // namespace quillory
