#pragma once

#include "core/utils/workspace_search_records.h"

#include <optional>

namespace quillory {

// Where a query of the search box matches a text, in memory. A query is split into chunks at
// white space; a chunk with words matches a run of consecutive words of the text, every word but
// the last whole and the last as a prefix (whole too in whole-word mode); a chunk without any
// word character matches as a plain substring. Without case sensitivity both sides are folded by
// SearchCaseFolding, which keeps lengths, so every range is a range of the original text.
class WorkspaceSearchMatcher {
public:
    WorkspaceSearchMatcher() = delete;

    static QList<WorkspaceSearchTokenSpan> tokenize(const QString& text);
    static WorkspaceSearchableField field(const QString& text) { return {text, tokenize(text)}; }
    static QList<WorkspaceSearchChunk> searchChunks(const QString& query);
    static bool usesTokenMatching(const QString& query);
    static bool hasQuotedTokenQuery(const QString& query);
    // First position of `query` in `text`, or -1.
    static int indexOfText(const QString& text, const QString& query, bool caseSensitive);
    // Every range of the query in the text, sorted by start then end, each once.
    static QList<SearchTextRange> findAllMatches(const QString& text, const WorkspaceSearchMatchOptions& options,
                                                 const QString& query);
    static std::optional<SearchTextRange> findChunkMatch(const WorkspaceSearchableField& field,
                                                         const WorkspaceSearchChunk& chunk, bool caseSensitive,
                                                         bool wholeWord);
    // The earliest first range among all chunks; on equal starts the earlier chunk wins.
    static std::optional<SearchTextRange> findBestFieldMatch(const WorkspaceSearchableField& field,
                                                             const QList<WorkspaceSearchChunk>& chunks,
                                                             bool caseSensitive, bool wholeWord);
    // Whether every chunk matches in at least one of the fields.
    static bool matchesAllChunks(const QList<WorkspaceSearchableField>& fields,
                                 const QList<WorkspaceSearchChunk>& chunks, bool caseSensitive, bool wholeWord);
    static WorkspaceSearchMarkedText parseMarkedText(const QString& preview);

private:
    static QList<SearchTextRange> chunkMatches(const WorkspaceSearchableField& field, const WorkspaceSearchChunk& chunk,
                                               bool caseSensitive, bool wholeWord, bool firstOnly);
    static QList<SearchTextRange> literalMatches(const QString& text, const QString& query, bool caseSensitive,
                                                 bool firstOnly);
};

} // namespace quillory
