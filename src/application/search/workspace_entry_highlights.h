#pragma once

#include "core/utils/text_match_highlight.h"

#include <QString>

#include <vector>

namespace quillory {

class WorkspaceQuickSearchService;
class WorkspaceSearchHighlightService;

// Which search matches a text on screen shows, by the text's entry id: find-in-view's while it is
// visible, otherwise those of the settled full-text search.
class WorkspaceEntryHighlights {
public:
    WorkspaceEntryHighlights() = delete;

    // Find-in-view's matches of the entry; the one the user is on is active.
    static std::vector<TextMatchHighlight> quickSearch(const WorkspaceQuickSearchService& quickSearch,
                                                       const QString& entryId);
    // The full-text matches of the entry in its current text; never active.
    static std::vector<TextMatchHighlight> fullText(const WorkspaceSearchHighlightService& highlights,
                                                    const QString& entryId, const QString& text);
    static std::vector<TextMatchHighlight> resolved(const QString& entryId,
                                                    const WorkspaceQuickSearchService& quickSearch,
                                                    const WorkspaceSearchHighlightService& highlights,
                                                    const QString& text);
    // A full-text excerpt without its "<mark>" and "</mark>" markers.
    static QString stripMarks(QString text);
};

} // namespace quillory
