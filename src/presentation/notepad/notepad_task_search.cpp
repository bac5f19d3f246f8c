/*
 * Owns the state of notepad's search and moves one search box between this row and the left bar's
 * slot. setShown only records the wish and clears the service on hiding; place then applies scope,
 * position and visibility, so it has to follow each setShown. Without queries no box is made and
 * the calls do nothing.
 */
#include "presentation/notepad/notepad_task_search.h"

#include "application/services/search/workspace_search_service.h"
#include "presentation/notepad/notepad_search_box.h"

#include <QVBoxLayout>

namespace quillory {

NotepadTaskSearch::NotepadTaskSearch(SearchQueries* queries, TimerFactory& timers, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notepadHorizontalSearchRow"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    hide();
    if (queries != nullptr) {
        // The box has no parent until place adds it to a layout. From then on it belongs to the
        // widget of that layout, and the QPointer turns null if it is destroyed there.
        box_ = new NotepadSearchBox(*queries, timers);
        box_->hide();
        connect(box_, &NotepadSearchBox::closeRequested, this, &NotepadTaskSearch::closeRequested);
        connect(box_, &NotepadSearchBox::changed, this, &NotepadTaskSearch::changed);
    }
}

void NotepadTaskSearch::setShown(bool shown)
{
    shown_ = shown && isAvailable();
    if (!shown_ && box_) {
        box_->service().clear();
    }
}

bool NotepadTaskSearch::isSearchMode() const
{
    return shown_ && box_ && box_->isSearchMode();
}

WorkspaceSearchService* NotepadTaskSearch::service() const
{
    return box_ ? &box_->service() : nullptr;
}

void NotepadTaskSearch::place(NotepadTaskBarPlacement placement, const QStringList& openConversationIds,
                              QLayout& leftSlot)
{
    if (!box_) {
        return;
    }
    const bool left = placement == NotepadTaskBarPlacement::left;
    // Above the tabs the search covers the open tabs and no snippet; on the left, every task and
    // the snippets.
    if (left) {
        box_->service().configureScope(std::nullopt, true);
    } else {
        box_->service().configureScope(openConversationIds, false);
    }
    QLayout* host = left ? &leftSlot : layout();
    // A box already in the right layout is left alone, so repeated calls do not disturb typing.
    if (box_->parentWidget() == nullptr || host->indexOf(box_) < 0) {
        // Read before the move, because a change of parent takes the focus away.
        const bool hadFocus = box_->fieldHasFocus();
        host->addWidget(box_);
        if (hadFocus) {
            box_->focusField();
        }
    }
    box_->setPlacement(placement);
    box_->setVisible(shown_);
    // On the left the box stands elsewhere, so this row stays hidden even while the search is
    // shown.
    setVisible(shown_ && !left);
}

void NotepadTaskSearch::focusField()
{
    if (box_) {
        box_->focusField();
    }
}

} // namespace quillory
