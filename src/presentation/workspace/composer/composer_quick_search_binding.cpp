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
    lastText_ = composer.text();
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
    if (watched == &field_ && event->type() == QEvent::Show) {
        // Whatever showed the composer elsewhere meanwhile drew its own matches into it.
        showHighlights();
    }
    return QObject::eventFilter(watched, event);
}

void ComposerQuickSearchBinding::handleComposerChanged()
{
    const ComposerTextController& composer = session_.composer();
    const std::optional<EditorContext>& context = session_.context();
    if (!context) {
        lastText_ = composer.text();
        return;
    }
    const bool loadedAnother = context->conversationId == lastConversationId_ && context->dialogId != lastDialogId_;
    const bool textChanged = composer.text() != lastText_;
    lastConversationId_ = context->conversationId;
    lastDialogId_ = context->dialogId;
    if (!textChanged && !loadedAnother) {
        // A selection move or the highlights coming back.
        return;
    }
    lastText_ = composer.text();
    if (loadedAnother) {
        quickSearch_.appendComposerMatchesForLoadedDialog(lastText_, context->conversationId, true);
        highlights_.appendComposerHighlightsForLoadedDialog(lastText_, context->conversationId, true);
        return;
    }
    quickSearch_.trackComposerTextEdit(lastText_, context->conversationId);
    highlights_.trackComposerTextEdit(lastText_, context->conversationId);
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
                                               quickSearch_, highlights_, composer.text());
    }
    WorkspaceEntryHighlights::showInComposer(composer, found);
}

void ComposerQuickSearchBinding::reveal(const WorkspaceQuickSearchMatch& match)
{
    if (match.target == WorkspaceQuickSearchTarget::composerText) {
        field_.revealRange({match.start, match.end});
    }
}

} // namespace quillory
