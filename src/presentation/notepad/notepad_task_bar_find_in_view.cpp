/*
 * Keeps the quick search told of the bar's contents and turns the search's current match into a
 * reveal request. setScope keeps the latest scope and leaves the report to a zero timer. A change
 * of the search's visibility drops the report or schedules a new one, and a visible search then
 * has its current match looked at.
 */
#include "presentation/notepad/notepad_task_bar_find_in_view.h"

#include "application/search/workspace_quick_search_service.h"

#include <QTimer>

namespace quillory {

NotepadTaskBarFindInView::NotepadTaskBarFindInView(WorkspaceQuickSearchService& quickSearch, QObject* parent)
    : QObject(parent)
    , quickSearch_(quickSearch)
    , visible_(quickSearch.isVisible())
{
    connect(&quickSearch_, &WorkspaceQuickSearchService::changed, this,
            &NotepadTaskBarFindInView::handleQuickSearchChanged);
}

NotepadTaskBarFindInView::~NotepadTaskBarFindInView()
{
    // Only a scope that was reported, and not withdrawn since, has to be cleared.
    if (reported_) {
        quickSearch_.clearNotepadBarScope(false);
    }
}

void NotepadTaskBarFindInView::setScope(WorkspaceQuickSearchNotepadBarScope scope)
{
    // Kept even while the search is hidden, because handleQuickSearchChanged passes this same
    // scope in once it is shown.
    scope_ = std::move(scope);
    if (!visible_ || reportScheduled_ || (reported_ && reported_->hasSameSignatureAs(scope_))) {
        return;
    }
    // Told after the build, so that a build replaced by the next one in the same turn is not.
    reportScheduled_ = true;
    // The conditions are tested again since the search may have been hidden meanwhile. scope_ is
    // read when the timer fires, so of several calls the last one is sent.
    QTimer::singleShot(0, this, [this] {
        reportScheduled_ = false;
        if (!visible_ || (reported_ && reported_->hasSameSignatureAs(scope_))) {
            return;
        }
        reported_ = scope_;
        quickSearch_.updateNotepadBarScope(scope_);
    });
}

void NotepadTaskBarFindInView::handleQuickSearchChanged()
{
    if (quickSearch_.isVisible() != visible_) {
        visible_ = quickSearch_.isVisible();
        if (!visible_) {
            // Shown again, the search is told the bar anew.
            reported_.reset();
            revealedMatchKey_.clear();
            quickSearch_.clearNotepadBarScope();
            return;
        }
        setScope(scope_);
    }
    revealCurrentMatch();
}

void NotepadTaskBarFindInView::revealCurrentMatch()
{
    const std::optional<WorkspaceQuickSearchMatch> match = quickSearch_.currentMatch();
    const bool onTask = match && match->target == WorkspaceQuickSearchTarget::notepadTaskTitle;
    const bool onProject = match && match->target == WorkspaceQuickSearchTarget::notepadProjectName;
    if (!onTask && !onProject) {
        revealedMatchKey_.clear();
        return;
    }
    // An entry "a" matched from 3 to 7 gives "a:3:7". Further change signals with the same match
    // then do not scroll the bar again.
    const QString key = match->entryId + QLatin1Char(':') + QString::number(match->start) + QLatin1Char(':') +
                        QString::number(match->end);
    if (key == revealedMatchKey_) {
        return;
    }
    revealedMatchKey_ = key;
    // Built from an empty id, the entry id is the bare prefix, and cutting off its length leaves
    // the id itself.
    const QString prefix = onTask ? WorkspaceQuickSearchService::notepadTaskTitleEntryId(QString())
                                  : WorkspaceQuickSearchService::notepadProjectNameEntryId(QString());
    emit revealRequested(onTask, match->entryId.mid(prefix.size()));
}

} // namespace quillory
