#include "presentation/notepad/notepad_conversation_editor.h"

#include "application/notepad/notepad_dialog_list_watch.h"
#include "application/notepad/notepad_document_metrics_tracker.h"
#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_autosave.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/pane/dialog_body_text.h"
#include "application/workspace/workspace_pane_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "core/dialog_status.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/menus/prompt_status_menu.h"
#include "presentation/notepad/notepad_active_prompt_block.h"
#include "presentation/notepad/notepad_dialog_timeline_view.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/composer/composer_text_editor_view_controller.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace quillory {
namespace {

// Tries of the active entry's restore: the block is laid out within a few turns of being shown.
constexpr int kRestoreAttempts = 4;

// The composer's text is written before the status changes, so the status write never races the
// typing that preceded it.
QCoro::Task<> flushThenSetStatus(ConversationEditorService& editor, QString dialogId, QString status)
{
    QCoro::Task<> flush = editor.autosave().flush();
    co_await std::move(flush);
    QCoro::Task<> write = editor.prompts().setDialogStatus(DialogId(dialogId), status);
    co_await std::move(write);
}

// Lets the view lay out what the last step changed (a selection, an opened prompt).
QCoro::Task<> endOfTurn()
{
    QCoro::Task<> turn = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(turn);
}

QCoro::Task<> setStatus(ConversationEditorService& editor, QString dialogId, QString status)
{
    QCoro::Task<> write = editor.prompts().setDialogStatus(DialogId(dialogId), status);
    co_await std::move(write);
}

} // namespace

NotepadConversationEditor::NotepadConversationEditor(WorkspaceScreenController& screen, QWidget* parent)
    : QWidget(parent)
    , screen_(screen)
    , tracker_(new NotepadDocumentMetricsTracker(screen.timers(), screen.work(), this))
    , watch_(screen.dialogs() != nullptr ? new NotepadDialogListWatch(*screen.dialogs(), this) : nullptr)
    , timeline_(new NotepadDialogTimelineView)
    , loadError_(new QLabel(QStringLiteral("Unable to load prompts.")))
{
    setObjectName(QStringLiteral("notepadConversationEditor"));
    loadError_->setObjectName(QStringLiteral("notepadDialogTimelineError"));
    loadError_->setAlignment(Qt::AlignCenter);
    auto* layout = new QStackedLayout(this);
    layout->addWidget(timeline_);
    layout->addWidget(loadError_);

    connect(tracker_, &NotepadDocumentMetricsTracker::caretPositionReported, this,
            &NotepadConversationEditor::caretPositionChanged);
    connect(&screen_.editor(), &ConversationEditorService::changed, this,
            &NotepadConversationEditor::handleEditorChanged);
    connect(timeline_, &NotepadDialogTimelineView::openRequested, this, &NotepadConversationEditor::openDialog);
    WorkspaceQuickSearchService& quickSearch = screen_.quickSearch();
    quickSearchVisible_ = quickSearch.isVisible();
    timeline_->setQuickSearch(&quickSearch);
    connect(&quickSearch, &WorkspaceQuickSearchService::changed, this,
            &NotepadConversationEditor::handleQuickSearchChanged);
    connect(&screen_.pane(), &WorkspacePaneController::quickSearchMatchRevealRequested, this,
            [this](const WorkspaceQuickSearchMatch& match) {
                if (isVisible()) {
                    screen_.work().start(revealQuickSearchMatch(match));
                }
            });
    connect(timeline_, &NotepadDialogTimelineView::statusMenuRequested, this,
            &NotepadConversationEditor::showRowStatusMenu);
    focusWatch_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
    if (watch_ != nullptr) {
        connect(watch_, &NotepadDialogListWatch::delivered, this, &NotepadConversationEditor::takeDialogItems);
        connect(watch_, &NotepadDialogListWatch::failed, this, [this](const QString& conversationId) {
            if (conversationId == target_.conversationId) {
                showTimeline(false);
            }
        });
    }
}

NotepadConversationEditor::~NotepadConversationEditor()
{
    // Deleting the children below moves the focus; by then this is no longer an editor.
    disconnect(focusWatch_);
    if (reportedScope_) {
        // What the editor showed goes with it; whoever shows the task next reports it anew.
        screen_.quickSearch().clearWorkspaceScope(false);
    }
}

const NotepadCaretPosition& NotepadConversationEditor::caretPosition() const
{
    return tracker_->caretPosition();
}

const NotepadDocumentMetrics& NotepadConversationEditor::documentMetrics() const
{
    return tracker_->metrics();
}

void NotepadConversationEditor::focusEditor()
{
    focusWanted_ = true;
    applyWantedFocus();
}

void NotepadConversationEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showComposerHighlights();
    applyWantedFocus();
}

void NotepadConversationEditor::applyWantedFocus()
{
    if (focusWanted_ && block_ && block_->isVisible()) {
        block_->editor().setFocus(Qt::OtherFocusReason);
    }
}

void NotepadConversationEditor::followFocus(QWidget* now)
{
    // A window losing activation (no focus widget) keeps the wish; so does a focus the editor
    // moved itself by replacing or hiding its block.
    // The rows are a place of their own: the keyboard there is not wanted back in the text when
    // the rows are rebuilt.
    if (now != nullptr && !rebuilding_) {
        focusWanted_ = isAncestorOf(now) && now != timeline_ && !timeline_->isAncestorOf(now);
    }
}

void NotepadConversationEditor::showConversation(const Target& target)
{
    const bool otherTask = target.conversationId != target_.conversationId;
    const bool otherComposer = target.composer != target_.composer;
    target_ = target;
    const std::optional<QString> active = activeDialogIdForConversation();
    const bool otherPrompt = active != activeDialogId_;
    if (otherTask || otherComposer || otherPrompt) {
        // What the text scrolls from here until the restore is the switch's doing, not the user's.
        settledDialogId_.reset();
    }
    if (otherTask) {
        dialogItems_ = target.initialDialogItems;
        reportedScope_.reset();
        openingDialogId_.reset();
        timeline_->setOpeningDialogId(std::nullopt);
        showTimeline(true);
        if (watch_ != nullptr) {
            watch_->watch(target.conversationId);
        }
    }
    if (otherComposer) {
        tracker_->setComposer(target.composer);
        if (block_ && target.composer != nullptr) {
            // The block stays: a session's text handed over to the editor service's composer is
            // the same text, which then needs no layout again.
            block_->setComposer(*target.composer);
        } else {
            rebuildBlock();
        }
    }
    timeline_->setReadOnly(target.readOnly);
    if (block_) {
        block_->setReadOnly(target.readOnly);
    }
    activeDialogId_ = active;
    rebuildTimeline();
    if (otherPrompt || otherComposer) {
        scheduleActiveEntryRestore();
    }
    showComposerHighlights();
    scheduleQuickSearchScopeReport();
}

std::optional<QString> NotepadConversationEditor::activeDialogIdForConversation() const
{
    if (target_.activeDialogId) {
        return target_.activeDialogId;
    }
    const std::optional<EditorContext>& context = screen_.editor().session().context();
    if (context && context->conversationId == target_.conversationId) {
        return context->dialogId;
    }
    return std::nullopt;
}

void NotepadConversationEditor::handleEditorChanged()
{
    if (target_.activeDialogId) {
        return;
    }
    const std::optional<QString> active = activeDialogIdForConversation();
    if (active == activeDialogId_) {
        return;
    }
    activeDialogId_ = active;
    rebuildTimeline();
    scheduleActiveEntryRestore();
    showComposerHighlights();
    scheduleQuickSearchScopeReport();
}

void NotepadConversationEditor::takeDialogItems(const QString& conversationId, const QList<DialogListItem>& items)
{
    emit dialogItemsChanged(conversationId, items);
    if (conversationId != target_.conversationId) {
        // A delivery of the task shown before the switch.
        return;
    }
    showTimeline(true);
    dialogItems_ = items;
    rebuildTimeline();
    scheduleQuickSearchScopeReport();
}

WorkspaceQuickSearchWorkspaceScope NotepadConversationEditor::currentQuickSearchScope() const
{
    WorkspaceQuickSearchWorkspaceScope scope;
    scope.conversationId = target_.conversationId;
    scope.dialogs.reserve(size_t(dialogItems_.size()));
    for (const DialogListItem& item : std::as_const(dialogItems_)) {
        scope.dialogs.push_back({item.dialog.id, dialogBodyText(item)});
    }
    scope.composerText = target_.composer != nullptr ? target_.composer->editedText() : EditedText();
    scope.includesComposer = activeDialogId_.has_value();
    return scope;
}

void NotepadConversationEditor::scheduleQuickSearchScopeReport()
{
    if (!quickSearchVisible_ || target_.conversationId.isEmpty()) {
        return;
    }
    WorkspaceQuickSearchWorkspaceScope scope = currentQuickSearchScope();
    if (reportedScope_ && reportedScope_->hasSameSignatureAs(scope)) {
        return;
    }
    reportedScope_ = scope;
    QTimer::singleShot(0, this, [self = QPointer<NotepadConversationEditor>(this), scope = std::move(scope)] {
        // A newer report wins; a hidden editor or a closed search reports nothing.
        if (self && self->isVisible() && self->quickSearchVisible_ && self->reportedScope_ &&
            self->reportedScope_->hasSameSignatureAs(scope)) {
            self->screen_.quickSearch().updateWorkspaceScope(scope);
        }
    });
}

void NotepadConversationEditor::showComposerHighlights()
{
    if (target_.composer == nullptr || !isVisible()) {
        return;
    }
    // Only find-in-view's matches: the full-text search's belong to the workspace's composer.
    const WorkspaceQuickSearchService& quickSearch = screen_.quickSearch();
    std::vector<TextMatchHighlight> highlights;
    if (quickSearch.isVisible() && !target_.conversationId.isEmpty()) {
        highlights = WorkspaceEntryHighlights::quickSearchInPlaceOfPrompt(
            quickSearch, WorkspaceQuickSearchService::composerEntryId(target_.conversationId), activeDialogId_);
    }
    WorkspaceEntryHighlights::showInComposer(*target_.composer, highlights);
}

void NotepadConversationEditor::handleQuickSearchChanged()
{
    showComposerHighlights();
    WorkspaceQuickSearchService& quickSearch = screen_.quickSearch();
    if (quickSearch.isVisible() == quickSearchVisible_) {
        return;
    }
    quickSearchVisible_ = quickSearch.isVisible();
    if (quickSearchVisible_) {
        scheduleQuickSearchScopeReport();
        return;
    }
    // Shown again, the search is told everything anew, even what did not change.
    reportedScope_.reset();
    quickSearch.clearWorkspaceScope();
}

QCoro::Task<> NotepadConversationEditor::revealQuickSearchMatch(WorkspaceQuickSearchMatch match)
{
    if (match.conversationId != target_.conversationId) {
        co_return;
    }
    QPointer<NotepadConversationEditor> self(this);
    const TextRange range{match.start, match.end};
    if (match.target == WorkspaceQuickSearchTarget::composerText) {
        QCoro::Task<> reveal = selectAndReveal(range);
        co_await std::move(reveal);
        co_return;
    }
    if (match.target != WorkspaceQuickSearchTarget::dialogText || !match.dialogId) {
        co_return;
    }
    const QString dialogId = *match.dialogId;
    if (activeDialogId_ != dialogId) {
        if (!beginOpening(dialogId)) {
            co_return;
        }
        // The keyboard stays where it is: the user is stepping through matches in the search.
        QCoro::Task<> open = loadDialog(dialogId, false);
        co_await std::move(open);
        if (!self) {
            co_return;
        }
    }
    if (self->activeDialogId_ == dialogId) {
        QCoro::Task<> reveal = self->selectAndReveal(range);
        co_await std::move(reveal);
    }
}

QCoro::Task<> NotepadConversationEditor::selectAndReveal(TextRange range)
{
    QPointer<NotepadConversationEditor> self(this);
    const std::optional<QString> dialogId = activeDialogId_;
    screen_.editor().session().selectComposerTextRange(range);
    QCoro::Task<> turn = endOfTurn();
    co_await std::move(turn);
    if (self && self->activeDialogId_ == dialogId && self->block_) {
        self->block_->viewController().revealRange(range);
    }
}

void NotepadConversationEditor::showTimeline(bool shown)
{
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(shown ? static_cast<QWidget*>(timeline_) : loadError_);
    // The block lies over the timeline, outside the stack: it follows the timeline's visibility.
    timeline_->setActiveBlock(block_);
}

void NotepadConversationEditor::wheelEvent(QWheelEvent* event)
{
    // A wheel turn the block's editor did not use (its text at an end, or over the header)
    // scrolls the timeline, as it would if the block were one of the timeline's rows.
    QCoreApplication::sendEvent(timeline_->viewport(), event);
}

void NotepadConversationEditor::rebuildTimeline()
{
    const QScopedValueRollback rebuilding(rebuilding_, true);
    std::vector<NotepadDialogEntry> entries;
    entries.reserve(size_t(dialogItems_.size()) + 1);
    bool activeListed = false;
    for (const DialogListItem& item : std::as_const(dialogItems_)) {
        const bool active = activeDialogId_ == item.dialog.id;
        activeListed = activeListed || active;
        entries.push_back({item.dialog.id, item, active});
    }
    if (activeDialogId_ && !activeListed) {
        // A prompt the editor service is creating: not stored yet, shown last.
        entries.push_back({*activeDialogId_, std::nullopt, true});
    }
    timeline_->setEntries(target_.conversationId, std::move(entries));
    const int active = timeline_->activeIndex();
    if (block_ && active >= 0) {
        const NotepadDialogEntry& entry = timeline_->entries()[size_t(active)];
        block_->setPrompt(entry.id, entry.item ? entry.item->dialog.status : DialogStatus::open, active + 1);
    }
    applyWantedFocus();
}

void NotepadConversationEditor::rebuildBlock()
{
    const QScopedValueRollback rebuilding(rebuilding_, true);
    // The new block's text starts unscrolled until the restore puts it where the prompt was left.
    settledDialogId_.reset();
    delete block_;
    if (target_.composer == nullptr) {
        timeline_->setActiveBlock(nullptr);
        return;
    }
    // Over the timeline rather than inside it, so that screen readers find the block's editor
    // beside the list of prompts.
    block_ = new NotepadActivePromptBlock(*target_.composer, *tracker_, this);
    ConversationEditorService& editor = screen_.editor();
    block_->setUndoCallbacks([&editor] { editor.session().undoComposer(); },
                             [&editor] { editor.session().redoComposer(); });
    connect(block_, &NotepadActivePromptBlock::headerClicked, this, [this] {
        if (!target_.readOnly && block_) {
            scheduleActiveEntryRestore();
            block_->editor().setFocus();
        }
    });
    connect(block_->editor().verticalScrollBar(), &QScrollBar::valueChanged, this,
            &NotepadConversationEditor::recordEditorOffset);
    connect(block_, &NotepadActivePromptBlock::statusMenuRequested, this,
            &NotepadConversationEditor::showHeaderStatusMenu);
    timeline_->setActiveBlock(block_);
    applyWantedFocus();
}

void NotepadConversationEditor::recordEditorOffset(int offset)
{
    // While the service switches prompts the text shown is already the next prompt's but the
    // block still names the one being left: the scroll that the switch causes belongs to neither.
    // Until the prompt's scroll is restored, what the editor scrolls by itself (the text being
    // replaced and laid out) is not where the user left it.
    if (activeDialogId_ && settledDialogId_ == activeDialogId_ && activeDialogIdForConversation() == activeDialogId_) {
        editorOffsets_.insert(*activeDialogId_, offset);
    }
}

void NotepadConversationEditor::scheduleActiveEntryRestore(int attempt)
{
    if (!activeDialogId_) {
        return;
    }
    if (attempt == 0) {
        settledDialogId_.reset();
    }
    QTimer::singleShot(0, this,
                       [self = QPointer<NotepadConversationEditor>(this), dialogId = *activeDialogId_, attempt] {
                           if (self) {
                               self->restoreActiveEntry(dialogId, attempt);
                           }
                       });
}

void NotepadConversationEditor::restoreActiveEntry(const QString& dialogId, int attempt)
{
    if (activeDialogId_ != dialogId) {
        return;
    }
    timeline_->revealActiveEntry();
    if (!block_ || !block_->isVisible() || block_->editor().viewport()->height() <= 0) {
        if (attempt + 1 < kRestoreAttempts) {
            scheduleActiveEntryRestore(attempt + 1);
        } else {
            // Given up: whatever scrolls the text from now on is the user.
            settledDialogId_ = dialogId;
        }
        return;
    }
    QScrollBar& scroll = *block_->editor().verticalScrollBar();
    const auto offset = editorOffsets_.constFind(dialogId);
    if (offset != editorOffsets_.constEnd()) {
        scroll.setValue(std::clamp(*offset, scroll.minimum(), scroll.maximum()));
    } else {
        // A prompt never left shows its caret.
        const TextSelection selection =
            target_.composer != nullptr ? target_.composer->value().selection : TextSelection{};
        const int caret = selection.isValid() ? selection.extentOffset : 0;
        block_->viewController().revealRange({caret, caret});
    }
    settledDialogId_ = dialogId;
    if (offset == editorOffsets_.constEnd()) {
        // Left without a turn of the wheel, the prompt comes back where it was first shown. A kept
        // offset stays as it was: the text shown may be a session's older, shorter one that clamps it.
        editorOffsets_.insert(dialogId, scroll.value());
    }
}

NotepadActivePromptBlock* NotepadConversationEditor::activeBlock() const
{
    return block_;
}

std::optional<QRect> NotepadConversationEditor::activePromptAnchorRect() const
{
    if (!block_ || !block_->isVisible()) {
        return std::nullopt;
    }
    return block_->headerGlobalRect();
}

bool NotepadConversationEditor::beginOpening(const QString& dialogId)
{
    if (target_.readOnly || activeDialogId_ == dialogId || openingDialogId_) {
        return false;
    }
    openingDialogId_ = dialogId;
    timeline_->setOpeningDialogId(dialogId);
    return true;
}

void NotepadConversationEditor::openDialog(const QString& dialogId)
{
    if (beginOpening(dialogId)) {
        screen_.work().start(loadDialog(dialogId, true));
    }
}

QCoro::Task<> NotepadConversationEditor::loadDialog(QString dialogId, bool requestFocus)
{
    QPointer<NotepadConversationEditor> self(this);
    std::exception_ptr failure;
    try {
        // The service writes what the composer holds before it opens another prompt.
        QCoro::Task<> open = screen_.editor().openDialogForEditing(DialogId(dialogId));
        co_await std::move(open);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        self->openingDialogId_.reset();
        self->timeline_->setOpeningDialogId(std::nullopt);
        if (!failure && requestFocus && self->block_) {
            self->block_->editor().setFocus();
        }
    }
    if (failure) {
        // The active prompt stays; the work's failure is logged by the workspace.
        std::rethrow_exception(failure);
    }
}

void NotepadConversationEditor::showHeaderStatusMenu(const QPoint& globalPosition)
{
    if (target_.readOnly || !activeDialogId_ || !block_) {
        return;
    }
    const int active = timeline_->activeIndex();
    const NotepadDialogEntry& entry = timeline_->entries()[size_t(active)];
    const QString current = entry.item ? entry.item->dialog.status : DialogStatus::open;
    AnchoredDropdownSurface* menu = PromptStatusMenu::show(this, current, window()->mapFromGlobal(globalPosition));
    if (menu == nullptr) {
        return;
    }
    const QString dialogId = *activeDialogId_;
    QPointer<NotepadConversationEditor> self(this);
    connect(menu, &AnchoredDropdownSurface::finished, this, [self, dialogId](const std::optional<QVariant>& picked) {
        if (picked && self) {
            self->screen_.work().start(flushThenSetStatus(self->screen_.editor(), dialogId, picked->toString()));
        }
    });
}

void NotepadConversationEditor::showRowStatusMenu(const QString& dialogId, const QPoint& globalPosition)
{
    const auto& entries = timeline_->entries();
    const auto entry = std::find_if(entries.begin(), entries.end(), [&dialogId](const NotepadDialogEntry& candidate) {
        return candidate.id == dialogId;
    });
    if (entry == entries.end() || !entry->item) {
        return;
    }
    AnchoredDropdownSurface* menu =
        PromptStatusMenu::show(this, entry->item->dialog.status, window()->mapFromGlobal(globalPosition));
    if (menu == nullptr) {
        return;
    }
    QPointer<NotepadConversationEditor> self(this);
    connect(menu, &AnchoredDropdownSurface::finished, this, [self, dialogId](const std::optional<QVariant>& picked) {
        if (picked && self) {
            self->screen_.work().start(setStatus(self->screen_.editor(), dialogId, picked->toString()));
        }
    });
}

} // namespace quillory
