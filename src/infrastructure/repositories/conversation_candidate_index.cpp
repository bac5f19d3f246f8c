#include "infrastructure/repositories/conversation_candidate_index.h"

#include "core/utils/search_case_folding.h"
#include "core/utils/workspace_search_matcher.h"
#include "infrastructure/database/sqlite/sqlite_connection_state.h"
#include "infrastructure/repositories/conversation_text_search.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace quillory {

const ConversationCandidateIndex* ConversationCandidateIndex::current(SqliteConnection& connection)
{
    const std::optional<SqliteChangeMark> mark = SqliteChangeMark::of(connection);
    if (!mark) {
        return nullptr;
    }
    auto& index = SqliteConnectionState::of<ConversationCandidateIndex>(connection);
    if (index.mark_ == mark) {
        return &index;
    }
    // Reading every task costs a few narrowed reads, so the index is built only for the second
    // search without a change in between: while every search follows an edit, each keeps the
    // narrowed read, and a run of searches pays one read of every task.
    if (index.lastSearched_ != mark) {
        index.lastSearched_ = mark;
        return nullptr;
    }
    index.mark_.reset();
    index.rebuild(connection);
    index.mark_ = mark;
    return &index;
}

void ConversationCandidateIndex::rebuild(SqliteConnection& connection)
{
    tasks_ = ConversationTextSearch::readCandidates(connection, SearchScope{});
    words_.clear();
    foldedTexts_.clear();
    foldedTexts_.reserve(tasks_.size() * 3);
    for (int task = 0; task < static_cast<int>(tasks_.size()); ++task) {
        const ConversationSearchCandidate& candidate = tasks_.at(task);
        for (const QString* text : {&candidate.rawTitle, &candidate.taskNotes, &candidate.projectName}) {
            // Folding maps each code point to one of the same length, so a word of the text lies at
            // the same place in the folded text, where the matcher compares it.
            const QString& folded = foldedTexts_.emplace_back(SearchCaseFolding::fold(*text));
            for (const WorkspaceSearchTokenSpan& token : WorkspaceSearchMatcher::tokenize(*text)) {
                words_.emplace_back(QStringView(folded).mid(token.start, token.end - token.start), task);
            }
        }
    }
    std::sort(words_.begin(), words_.end());
    words_.erase(std::unique(words_.begin(), words_.end()), words_.end());
}

std::vector<ConversationSearchCandidate>
ConversationCandidateIndex::candidates(const SearchScope& scope, const QList<WorkspaceSearchChunk>& chunks) const
{
    // Every chunk must match, so one chunk's first word narrows enough; the longest narrows most.
    QString prefix;
    for (const WorkspaceSearchChunk& chunk : chunks) {
        if (!chunk.tokens.isEmpty() && chunk.tokens.first().size() > prefix.size()) {
            prefix = SearchCaseFolding::fold(chunk.tokens.first());
        }
    }
    std::vector<int> indexes;
    if (prefix.isEmpty()) {
        indexes.resize(tasks_.size());
        std::iota(indexes.begin(), indexes.end(), 0);
        return inScope(scope, indexes);
    }
    auto word = std::lower_bound(words_.begin(), words_.end(), std::make_pair(QStringView(prefix), -1));
    for (; word != words_.end() && word->first.startsWith(prefix); ++word) {
        indexes.push_back(word->second);
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return inScope(scope, indexes);
}

std::vector<ConversationSearchCandidate>
ConversationCandidateIndex::withoutVisiblePrompt(const SearchScope& scope) const
{
    std::vector<int> indexes;
    for (int task = 0; task < static_cast<int>(tasks_.size()); ++task) {
        if (!tasks_.at(task).hasVisibleDialog) {
            indexes.push_back(task);
        }
    }
    return inScope(scope, indexes);
}

std::vector<ConversationSearchCandidate> ConversationCandidateIndex::inScope(const SearchScope& scope,
                                                                             const std::vector<int>& indexes) const
{
    QSet<QString> ids;
    if (scope.conversationIds) {
        ids = QSet<QString>(scope.conversationIds->begin(), scope.conversationIds->end());
    }
    std::vector<ConversationSearchCandidate> found;
    for (const int index : indexes) {
        const ConversationSearchCandidate& candidate = tasks_.at(index);
        if ((scope.projectId && candidate.projectId != *scope.projectId) ||
            (scope.conversationIds && !ids.contains(candidate.id))) {
            continue;
        }
        found.push_back(candidate);
    }
    return found;
}

} // namespace quillory
