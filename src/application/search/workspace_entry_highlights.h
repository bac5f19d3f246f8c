#pragma once

#include "application/services/editor/edited_text.h"
#include "core/utils/text_match_highlight.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

class ComposerTextController;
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
    // Find-in-view's matches of a composer shown in place of its prompt's saved text (notepad's
    // open prompt, which has no row of its own): when the match the user is on lies in that
    // prompt's text rather than in the composer, the composer's match of the same range is the
    // active one.
    static std::vector<TextMatchHighlight> quickSearchInPlaceOfPrompt(const WorkspaceQuickSearchService& quickSearch,
                                                                      const QString& composerEntryId,
                                                                      const std::optional<QString>& dialogId);
    // The full-text matches of the entry in its current text; never active.
    static std::vector<TextMatchHighlight> fullText(const WorkspaceSearchHighlightService& highlights,
                                                    const QString& entryId, const EditedText& text);
    static std::vector<TextMatchHighlight> resolved(const QString& entryId,
                                                    const WorkspaceQuickSearchService& quickSearch,
                                                    const WorkspaceSearchHighlightService& highlights,
                                                    const EditedText& text);
    // Hands the composer the matches it draws, the first active one as the current match.
    static void showInComposer(ComposerTextController& composer, const std::vector<TextMatchHighlight>& highlights);
    // A full-text excerpt without its "<mark>" and "</mark>" markers.
    static QString stripMarks(QString text);
};

} // namespace quillory
