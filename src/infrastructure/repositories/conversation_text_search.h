#pragma once

#include "core/utils/workspace_search_records.h"
#include "domain/models/dialog_search_result.h"
#include "infrastructure/repositories/conversation_search_candidate.h"
#include "infrastructure/repositories/search_scope.h"

#include <QRegularExpression>
#include <QSet>

#include <vector>

namespace quillory {

class SqliteConnection;

// The task stages of a search, matched in memory over every visible task of the scope: tasks
// whose current title matches though none of their prompts' index rows did (those rows keep the
// title of their last upkeep), and tasks without a visible prompt, through their title, notes
// and project name. Hits carry no prompt id.
class ConversationTextSearch {
public:
    ConversationTextSearch() = delete;

    // How many words of a query the task read narrows by in SQL.
    static constexpr int kPrefilterWords = 4;

    // One read of every visible task of the scope, with and without visible prompts, narrowed to
    // those whose title, notes and project name together contain each of `requiredWords` (see
    // prefilterWords) so that few rows are built and matched.
    static std::vector<ConversationSearchCandidate>
    readCandidates(SqliteConnection& connection, const SearchScope& scope, const QStringList& requiredWords = {});
    // The tasks of the scope that may match `chunks`, for titleHits and conversationOnlyHits: looked
    // up in the connection's ConversationCandidateIndex, or read narrowed in SQL when it has none.
    static std::vector<ConversationSearchCandidate> candidates(SqliteConnection& connection, const SearchScope& scope,
                                                               const QList<WorkspaceSearchChunk>& chunks);
    // The tasks of the scope without a visible prompt, for conversationOnlyRegexHits, the same way.
    static std::vector<ConversationSearchCandidate> candidatesWithoutVisiblePrompt(SqliteConnection& connection,
                                                                                   const SearchScope& scope);
    // The words of the chunks that any matching task must contain, folded, as SQL can test them:
    // only words whose folded form is ASCII, which SQLite's lower() folds exactly once the two
    // other characters whose simple lower case is ASCII ("İ" and the Kelvin sign) are replaced.
    // Every task the matcher would accept passes, with or without case sensitivity.
    static QStringList prefilterWords(const QList<WorkspaceSearchChunk>& chunks);

    // Tasks with visible prompts, not in `excluded`, whose title matches every chunk.
    static std::vector<DialogSearchResult> titleHits(const std::vector<ConversationSearchCandidate>& candidates,
                                                     const QList<WorkspaceSearchChunk>& chunks, bool caseSensitive,
                                                     bool wholeWord, const QSet<QString>& excluded);
    // Tasks without a visible prompt in which every chunk matches in the title, notes or project.
    static std::vector<DialogSearchResult>
    conversationOnlyHits(const std::vector<ConversationSearchCandidate>& candidates,
                         const QList<WorkspaceSearchChunk>& chunks, bool caseSensitive, bool wholeWord);
    // Tasks without a visible prompt in whose title, notes or project the expression matches.
    static std::vector<DialogSearchResult>
    conversationOnlyRegexHits(const std::vector<ConversationSearchCandidate>& candidates,
                              const QRegularExpression& expression);
};

} // namespace quillory
