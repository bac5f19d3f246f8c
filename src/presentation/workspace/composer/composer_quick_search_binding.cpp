/*
 * Keeps two search services in step with the composer's text and paints their matches back into
 * it. A composer change is compared with the last seen revision and prompt ids, then passed to
 * both services either as a freshly loaded text or as a list of edits. Their change signals lead
 * to a redraw, which sets highlights on the composer and so may raise its change signal again; the
 * unchanged revision ends that loop.
 */
#include "presentation/workspace/composer/composer_quick_search_binding.h"

#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/workspace_pane_controller.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include <QEvent>

namespace quillory {

// The session, both services and the field are kept by reference and must outlive their use here;
// the pane is needed only for the connection.
ComposerQuickSearchBinding::ComposerQuickSearchBinding(PromptSession& session, WorkspaceQuickSearchService& quickSearch,
                                                       WorkspaceSearchHighlightService& highlights,
                                                       WorkspacePaneController& pane, ComposerTextEditor& field,
                                                       QObject* parent)
    : QObject(parent)
    , session_(session)
    , quickSearch_(quickSearch)
    , highlights_(highlights)
    , field_(field)
{
    ComposerTextController& composer = session_.composer();
    // Taken before connecting, so the first change reported covers only edits made from now on.
    lastRevision_ = composer.textRevision();
    connect(&composer, &ComposerTextController::changed, this, &ComposerQuickSearchBinding::handleComposerChanged);
    connect(&quickSearch_, &WorkspaceQuickSearchService::changed, this, &ComposerQuickSearchBinding::showHighlights);
    connect(&highlights_, &WorkspaceSearchHighlightService::changed, this, &ComposerQuickSearchBinding::showHighlights);
    connect(&pane, &WorkspacePaneController::quickSearchMatchRevealRequested, this,
            &ComposerQuickSearchBinding::reveal);
    field_.installEventFilter(this);
    showHighlights();
}

bool ComposerQuickSearchBinding::eventFilter(QObject* watched, QEvent* event)
{
    // Qt marks a widget visible before sending it Show, so the visibility check in
    // showHighlights() already passes here.
    if (watched == &field_ && event->type() == QEvent::Show) {
        // Whatever showed the composer elsewhere meanwhile drew its own matches into it.
        showHighlights();
    }
    return QObject::eventFilter(watched, event);
}

void ComposerQuickSearchBinding::handleComposerChanged()
{
    const ComposerTextController& composer = session_.composer();
    // Moves on even when no prompt is open, so edits made in that state are not reported later
    // against another prompt.
    const quint64 seenRevision = std::exchange(lastRevision_, composer.textRevision());
    const std::optional<EditorContext>& context = session_.context();
    if (!context) {
        return;
    }
    // True only for a different prompt within the same conversation: from c1/d1 to c1/d2 it holds,
    // from c1/d1 to c2/d5 it does not, and that switch is handled by the text revision alone.
    const bool loadedAnother = context->conversationId == lastConversationId_ && context->dialogId != lastDialogId_;
    const bool textChanged = composer.textRevision() != seenRevision;
    lastConversationId_ = context->conversationId;
    lastDialogId_ = context->dialogId;
    if (!textChanged && !loadedAnother) {
        // A selection move or the highlights coming back.
        return;
    }
    if (loadedAnother) {
        quickSearch_.appendComposerMatchesForLoadedDialog(composer.text(), context->conversationId, true);
        highlights_.appendComposerHighlightsForLoadedDialog(composer.text(), context->conversationId, true);
        return;
    }
    // May be none; both services still get the current text then, but no edits to move their
    // matches by.
    const std::optional<std::vector<SearchTextEditDelta>> edits = searchEditsSince(composer, seenRevision);
    quickSearch_.trackComposerTextEdit(composer.editedText(), context->conversationId, edits);
    highlights_.trackComposerTextEdit(composer.editedText(), context->conversationId, edits);
}

std::optional<std::vector<SearchTextEditDelta>>
ComposerQuickSearchBinding::searchEditsSince(const ComposerTextController& composer, quint64 revision)
{
    const std::optional<std::vector<TextEditDelta>> edits = composer.editsSince(revision);
    if (!edits) {
        return std::nullopt;
    }
    std::vector<SearchTextEditDelta> found;
    found.reserve(edits->size());
    for (std::size_t index = 0; index < edits->size(); ++index) {
        const TextEditDelta& edit = (*edits)[index];
        // Only the text after the last edit is at hand: an earlier one is taken as it was made.
        const bool last = index + 1 == edits->size();
        // Offset 0 for followingAt is the first character after the inserted text: "ab" inserted
        // at 5 gives 7.
        const int after = edit.start + int(edit.insertedText.size());
        QString following;
        const auto followingAt = [&](int offset) -> std::optional<QChar> {
            if (!last) {
                return std::nullopt;
            }
            // The first read takes 64 characters, the next 64 more, then 128. Each call reads at
            // most one step, so offsets must not skip far ahead.
            if (offset >= following.size()) {
                // Read on in steps that double, for an edit inside a long run of equal characters.
                following += composer.textMid(after + int(following.size()), std::max<int>(64, int(following.size())));
            }
            return offset < following.size() ? std::optional<QChar>(following.at(offset)) : std::nullopt;
        };
        // An edit that yields no delta is left out, so the list can be empty, which differs from
        // none: the edits were known.
        if (const std::optional<SearchTextEditDelta> delta =
                SearchTextEditDelta::ofReplacement(edit.start, edit.removedText, edit.insertedText, followingAt)) {
            found.push_back(*delta);
        }
    }
    return found;
}

void ComposerQuickSearchBinding::showHighlights()
{
    if (!field_.isVisible()) {
        // Off screen (notepad mode or the board in the pane's place): the view that shows the
        // composer draws its matches.
        return;
    }
    ComposerTextController& composer = session_.composer();
    const std::optional<EditorContext>& context = session_.context();
    std::vector<TextMatchHighlight> found;
    if (context) {
        found =
            WorkspaceEntryHighlights::resolved(WorkspaceQuickSearchService::composerEntryId(context->conversationId),
                                               quickSearch_, highlights_, composer.editedText());
    }
    // Also runs with an empty list when no prompt is open, so that earlier matches are replaced.
    WorkspaceEntryHighlights::showInComposer(composer, found);
}

void ComposerQuickSearchBinding::reveal(const WorkspaceQuickSearchMatch& match)
{
    if (match.target == WorkspaceQuickSearchTarget::composerText) {
        field_.revealRange({match.start, match.end});
    }
}

} // namespace quillory
