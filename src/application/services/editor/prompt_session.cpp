/*
 * Keeps the prompt open in the composer together with its stored state, tags, attachment count and
 * undo history. Opening and closing follow one order: set the known facts, park the outgoing text
 * in its history, swap the context, fill the composer, reset the revision counters, then announce
 * it. Results of work done meanwhile come back through guarded updates, which change nothing
 * unless their ticket still names the open prompt. Typing reaches onComposerChanged(), which
 * records the edit for undo, counts the revision and emits typed(). Two flags mark the changes the
 * session makes to the composer itself.
 */
#include "application/services/editor/prompt_session.h"

#include "application/services/editor/composer_text_controller.h"
#include "core/dialog_status.h"
#include "core/utils/clock.h"

#include <algorithm>
#include <utility>

namespace quillory {

namespace {

// Sets a flag for one synchronous step, failures included.
class FlagScope {
public:
    explicit FlagScope(bool& flag)
        : flag_(flag)
    {
        flag_ = true;
    }
    // Clears the flag rather than restoring its former value, so two scopes on one flag must not
    // nest: the end of the inner one would end the outer one's effect too.
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

} // namespace

PromptSession::PromptSession(const Clock& clock, QObject* parent)
    : QObject(parent)
    , clock_(clock)
    , composer_(std::make_unique<ComposerTextController>())
    , storedDraft_(std::make_shared<KnownStoredDraft>())
{
    connect(composer_.get(), &ComposerTextController::changed, this, &PromptSession::onComposerChanged);
}

// Defined here because the header only forward-declares ComposerTextController, and the unique_ptr
// needs the complete type to delete it.
PromptSession::~PromptSession() = default;

std::optional<PromptTicket> PromptSession::ticket() const
{
    if (!context_) {
        return std::nullopt;
    }
    return PromptTicket{generation_, context_->dialogId};
}

bool PromptSession::isCurrent(const PromptTicket& ticket) const
{
    // The id alone is not enough: a ticket {4, "a"} taken before "a" was closed (5) and opened
    // again (6) is refused, although the same prompt is open.
    return context_ && generation_ == ticket.generation && context_->dialogId == ticket.dialogId;
}

// --- Selection ---

void PromptSession::setProjectFilter(const std::optional<QString>& projectId)
{
    projectFilter_ = projectId;
    emit changed();
}

void PromptSession::selectConversation(const QString& conversationId, const std::optional<QString>& dialogId)
{
    // Only the selection moves here; the open prompt and its tickets stay as they are until a
    // prompt is opened or closed.
    selectedConversationId_ = conversationId;
    selectedDialogId_ = dialogId;
    emit conversationSelected(conversationId);
}

bool PromptSession::forgetSelectedDialog(const QString& dialogId)
{
    // An empty selection equals no id, so it answers false as well.
    if (selectedDialogId_ != dialogId) {
        return false;
    }
    selectedDialogId_.reset();
    return true;
}

// --- Opening and closing ---

void PromptSession::open(const LoadedPrompt& prompt)
{
    const Dialog& row = prompt.row;
    currentAttachmentCount_ = prompt.attachmentCount;
    currentTagNames_ = prompt.tagNames;
    baselineText_ = prompt.baselineText;
    persistedState_ = PersistedDialogState::fromDialog(row);
    EditorContext context;
    context.conversationId = row.conversationId;
    context.dialogId = row.id;
    context.mode = row.status == DialogStatus::done ? EditorMode::editExistingDialog : EditorMode::newDraft;
    // A version number of 0 is taken as no version yet and gives no original version; 3 gives 3.
    context.originalVersionNumber =
        row.currentVersionNumber != 0 ? std::optional<qint64>(row.currentVersionNumber) : std::nullopt;
    context.hasUnsavedChanges = false;
    context.isPersisted = true;
    // Set in place, not replaced: holders of the pointer from knownStoredDraft() share this object
    // and see the new text.
    storedDraft_->set(row.draftText);
    // Must come before setContext(): the history to park in is looked up by the id of the context
    // still in place, so afterwards the old text would go to the new prompt.
    parkComposerValue();
    setContext(context);
    activateComposerSession(row.id, false, TextEditingValue::withCaret(row.draftText, int(row.draftText.size())));
    resetComposerTracking();
    emit opened(row.id);
}

void PromptSession::openFreshDraft(const QString& conversationId, const QString& dialogId,
                                   const TextEditingValue& value)
{
    currentTagNames_.clear();
    currentAttachmentCount_ = 0;
    persistedState_.reset();
    storedDraft_->set(std::nullopt);
    baselineText_.clear();
    const EditorContext draft = EditorContext::newDraft(conversationId, dialogId);
    parkComposerValue();
    setContext(draft);
    activateComposerSession(draft.dialogId, true, value);
    resetComposerTracking();
    emit opened(draft.dialogId);
}

void PromptSession::close(bool clearSelectedConversation, bool dropUndoHistory)
{
    // Copied now, since the context is gone by the time the history is erased and closed() is
    // emitted.
    const std::optional<QString> openDialogId = context_ ? std::optional<QString>(context_->dialogId) : std::nullopt;
    if (clearSelectedConversation) {
        selectedConversationId_.reset();
        // A directly connected listener runs while the old prompt is still open and its context
        // readable.
        emit selectionCleared();
    }
    selectedDialogId_.reset();
    currentTagNames_.clear();
    currentAttachmentCount_ = 0;
    persistedState_.reset();
    storedDraft_->set(std::nullopt);
    baselineText_.clear();
    parkComposerValue();
    setContext(std::nullopt);
    if (dropUndoHistory && openDialogId) {
        editHistories_.erase(*openDialogId);
    }
    setComposerValue(TextEditingValue::withCaret(QString(), 0));
    resetComposerTracking();
    emit closed(openDialogId.value_or(QString()));
}

void PromptSession::dropEditHistory(const QString& dialogId)
{
    editHistories_.erase(dialogId);
}

void PromptSession::setContext(std::optional<EditorContext> context)
{
    context_ = std::move(context);
    // The one place the generation moves. Guarded updates assign context_ directly instead, so
    // that tickets handed out for the open prompt stay valid through them.
    ++generation_;
}

// --- Guarded updates ---

bool PromptSession::reopen(const PromptTicket& ticket, const LoadedPrompt& prompt)
{
    if (!isCurrent(ticket)) {
        return false;
    }
    // open() moves the generation, so the ticket that passed the check is stale afterwards;
    // callers that go on need a new one from ticket().
    open(prompt);
    return true;
}

bool PromptSession::adoptStoredRow(const PromptTicket& ticket, const Dialog& row)
{
    if (!isCurrent(ticket)) {
        return false;
    }
    persistedState_ = PersistedDialogState::fromDialog(row);
    storedDraft_->set(row.draftText);
    // A current ticket implies a context, so it is dereferenced without a test of its own, here
    // and in the other guarded updates.
    context_ = context_->withIsPersisted(true);
    return true;
}

bool PromptSession::adoptCreatedRow(const PromptTicket& ticket, const Dialog& row, qint64 revision)
{
    if (!adoptStoredRow(ticket, row)) {
        return false;
    }
    writtenComposerRevision_ = revision;
    // A row created from revision 3 while typing has reached 4 leaves the prompt unsaved; with
    // both at 3 it is saved.
    context_ = context_->withHasUnsavedChanges(composerRevision_ != revision);
    return true;
}

bool PromptSession::markWritten(const PromptTicket& ticket, qint64 revision, bool persisted,
                                const std::optional<QString>& writtenText)
{
    if (!isCurrent(ticket)) {
        return false;
    }
    writtenComposerRevision_ = revision;
    if (!persisted) {
        persistedState_.reset();
        storedDraft_->set(std::nullopt);
    } else if (writtenText) {
        // A pass that leaves the prompt stored but hands over no text keeps the draft known
        // before.
        storedDraft_->set(writtenText);
    }
    // Typing that arrived while the pass wrote is still unsaved; its own autosave is under way.
    context_ = context_->withIsPersisted(persisted).withHasUnsavedChanges(composerRevision_ != revision);
    return true;
}

bool PromptSession::updatePersistedState(const PromptTicket& ticket,
                                         const std::function<PersistedDialogState(const PersistedDialogState&)>& change)
{
    // Also refused while no stored state is known, because `change` needs one to start from;
    // cachePersistedState() sets it without that need.
    if (!isCurrent(ticket) || !persistedState_ || persistedState_->id != ticket.dialogId) {
        return false;
    }
    persistedState_ = change(*persistedState_);
    return true;
}

bool PromptSession::cachePersistedState(const PromptTicket& ticket, const PersistedDialogState& state)
{
    if (!isCurrent(ticket)) {
        return false;
    }
    persistedState_ = state;
    return true;
}

bool PromptSession::setTags(const PromptTicket& ticket, const QStringList& names)
{
    if (!isCurrent(ticket)) {
        return false;
    }
    currentTagNames_ = names;
    return true;
}

bool PromptSession::markStored(const PromptTicket& ticket)
{
    if (!isCurrent(ticket)) {
        return false;
    }
    context_ = context_->withIsPersisted(true);
    return true;
}

bool PromptSession::addAttachments(const PromptTicket& ticket, qint64 count)
{
    if (!isCurrent(ticket)) {
        return false;
    }
    currentAttachmentCount_ += count;
    context_ = context_->withIsPersisted(true);
    return true;
}

bool PromptSession::setAttachmentCount(const PromptTicket& ticket, qint64 count)
{
    if (!isCurrent(ticket)) {
        return false;
    }
    currentAttachmentCount_ = std::max<qint64>(0, count);
    return true;
}

bool PromptSession::markDropped(const PromptTicket& ticket)
{
    if (!isCurrent(ticket)) {
        return false;
    }
    currentAttachmentCount_ = 0;
    persistedState_.reset();
    storedDraft_->set(std::nullopt);
    // The composer's text, its undo history and the tag names stay, and so does the generation:
    // tickets taken before the drop still apply.
    context_ = context_->withIsPersisted(false).withHasUnsavedChanges(false);
    return true;
}

bool PromptSession::markVersionSaved(const PromptTicket& ticket, const QString& text, qint64 versionNumber)
{
    if (!isCurrent(ticket)) {
        return false;
    }
    baselineText_ = text;
    storedDraft_->set(text);
    // Without a known stored state the new version number is kept in the context alone.
    if (persistedState_ && persistedState_->id == ticket.dialogId) {
        persistedState_ = persistedState_->withCurrentVersionNumber(versionNumber);
    }
    context_ = context_->withHasUnsavedChanges(false).withIsPersisted(true).withOriginalVersionNumber(versionNumber);
    return true;
}

bool PromptSession::adoptWrittenElsewhere(const PromptTicket& ticket, const LoadedPrompt& prompt)
{
    if (!isCurrent(ticket)) {
        return false;
    }
    const QString& stored = prompt.row.draftText;
    // Without a history there is nothing to park in, and open() starts a new one from the stored
    // text.
    if (DialogEditHistory* history = currentEditHistory(); history && composer_->text() != stored) {
        // The stored text replaces the held one as an undo step of its own; the composer takes it
        // first, so that opening the prompt again below parks and shows it.
        const TextEditingValue& held = composer_->value();
        // A caret at 12 lands at 5 in a stored text of 5 units; a negative one lands at 0.
        const int caret = std::clamp(held.selection.extentOffset, 0, int(stored.size()));
        const TextEditingValue adopted = TextEditingValue::withCaret(stored, caret);
        if (const std::optional<TextEditDelta> delta = TextEditDelta::between(held, adopted)) {
            history->recordEdit(*delta, held.text.isEmpty() && held.composing.isCollapsed(), true, clock_.nowMs());
        }
        // The edit is in the history already, so the composer is filled with its listener
        // suppressed.
        setComposerValue(adopted);
    }
    open(prompt);
    return true;
}

void PromptSession::reportWrittenElsewhere(const PromptTicket& ticket)
{
    if (isCurrent(ticket)) {
        emit writtenElsewhere(ticket.dialogId);
    }
}

// --- Composer ---

void PromptSession::activateComposerSession(const QString& dialogId, bool freshDraft, const TextEditingValue& value)
{
    auto history = editHistories_.find(dialogId);
    // An existing history wins: its parked value is shown and `value` is ignored. The value and
    // `freshDraft` count only the first time a prompt is opened or after its history was dropped.
    if (history == editHistories_.end()) {
        history = editHistories_.emplace(dialogId, DialogEditHistory(freshDraft, value)).first;
    }
    // Keeps what is typed from now on from joining the undo step made before the prompt was left.
    history->second.resetCoalescing();
    setComposerValue(history->second.parkedValue());
}

void PromptSession::parkComposerValue()
{
    if (DialogEditHistory* history = currentEditHistory()) {
        history->park(composer_->value());
    }
}

void PromptSession::setComposerValue(const TextEditingValue& value)
{
    FlagScope suppressed(suppressComposerListener_);
    composer_->resetValue(value);
}

void PromptSession::applyComposerHistoryGroup(const TextEditGroup& group, bool backward)
{
    // Unlike setComposerValue(), this does not silence the listener: an undo still counts as a
    // text change and emits typed(), so it is autosaved, but it is not recorded as a new edit.
    FlagScope applying(isApplyingHistoryValue_);
    if (backward) {
        // Newest first, as each delta's position holds for the text its predecessors left. After
        // "a" went in at 0 and "b" at 1, "b" must go first; with "a" gone it would stand at 0.
        for (auto delta = group.deltas.crbegin(); delta != group.deltas.crend(); ++delta) {
            composer_->replay(*delta, true);
        }
        return;
    }
    for (const TextEditDelta& delta : group.deltas) {
        composer_->replay(delta, false);
    }
}

void PromptSession::resetComposerTracking()
{
    composerRevision_ = 0;
    writtenComposerRevision_ = 0;
}

DialogEditHistory* PromptSession::currentEditHistory()
{
    if (!context_) {
        return nullptr;
    }
    const auto history = editHistories_.find(context_->dialogId);
    return history == editHistories_.end() ? nullptr : &history->second;
}

void PromptSession::undoComposer()
{
    DialogEditHistory* history = currentEditHistory();
    if (!history) {
        return;
    }
    if (const std::optional<TextEditGroup> group = history->undo()) {
        applyComposerHistoryGroup(*group, true);
    }
}

void PromptSession::redoComposer()
{
    DialogEditHistory* history = currentEditHistory();
    if (!history) {
        return;
    }
    if (const std::optional<TextEditGroup> group = history->redo()) {
        applyComposerHistoryGroup(*group, false);
    }
}

void PromptSession::selectComposerTextRange(const TextRange& range)
{
    const int length = int(composer_->text().size());
    const int start = std::clamp(range.start, 0, length);
    const int end = std::clamp(range.end, 0, length);
    composer_->setSelection(TextSelection{start, end, TextAffinity::downstream, false});
}

void PromptSession::insertAsUndoStep(const TextEditingValue& value)
{
    // Stays set until recordComposerEdits() takes it with the change that setValue() raises.
    forceNextUndoBoundary_ = true;
    composer_->setValue(value);
}

void PromptSession::onComposerChanged()
{
    const quint64 revision = composer_->textRevision();
    // The observed values move before the early return below, so that even ignored changes are
    // noted and the next typed edit is compared with what the composer held just before it.
    const quint64 seenRevision = std::exchange(observedRevision_, revision);
    const TextSelection seenSelection = std::exchange(observedSelection_, composer_->selection());
    const TextRange seenComposing = std::exchange(observedComposing_, composer_->composing());
    if (disposed_ || suppressComposerListener_ || !context_) {
        return;
    }
    DialogEditHistory* history = currentEditHistory();
    const bool textChanged = revision != seenRevision;
    const bool changedValue = !history || textChanged || composer_->composing() != seenComposing;
    if (history) {
        if (isApplyingHistoryValue_) {
            history->syncFromAppliedHistory();
        } else if (!changedValue) {
            // A moved caret is no edit: returning here leaves the revision and the unsaved mark
            // alone and starts no autosave.
            history->syncSelection(composer_->selection(), composer_->composing());
            return;
        } else {
            recordComposerEdits(*history, seenRevision, seenSelection, seenComposing);
        }
    }
    // A change of the composing region alone still emits typed(), but does not move the revision.
    if (textChanged) {
        ++composerRevision_;
    }
    if (!context_->hasUnsavedChanges) {
        context_ = context_->withHasUnsavedChanges(true);
    }
    emit typed(context_->dialogId);
}

void PromptSession::recordComposerEdits(DialogEditHistory& history, quint64 revision,
                                        const TextSelection& selectionBefore, const TextRange& composingBefore)
{
    // Taken before any return, so a forced boundary cannot linger and split some later edit.
    const bool forced = std::exchange(forceNextUndoBoundary_, false);
    const qint64 now = clock_.nowMs();
    const std::optional<std::vector<TextEditDelta>> edits = composer_->editsSince(revision);
    if (!edits) {
        history.resetCoalescing();
        return;
    }
    if (edits->empty()) {
        // Only the composing region moved.
        const int length = composer_->textLength();
        // Neither inserts nor removes text; it carries only the selection and composing region
        // from before and after.
        TextEditDelta delta{.start = length,
                            .selectionBefore = selectionBefore,
                            .selectionAfter = composer_->selection(),
                            .composingBefore = composingBefore,
                            .composingAfter = composer_->composing()};
        history.recordEdit(delta, length == 0 && composingBefore.isCollapsed(), forced, now);
        return;
    }
    // The text's length before each edit, found backwards from its length now.
    std::vector<int> lengthsBefore(edits->size());
    int length = composer_->textLength();
    for (std::size_t index = edits->size(); index-- > 0;) {
        const TextEditDelta& edit = (*edits)[index];
        // If "abc" went into an empty text and "c" was then removed, the length is now 2: the
        // removal started from 2 + 1 = 3, the insertion from 3 - 3 = 0, so only the insertion
        // counts as made in an empty text.
        length += int(edit.removedText.size()) - int(edit.insertedText.size());
        lengthsBefore[index] = length;
    }
    for (std::size_t index = 0; index < edits->size(); ++index) {
        const TextEditDelta& edit = (*edits)[index];
        // Only the first edit of the batch is forced to start a step; the others are left to the
        // history's own grouping.
        history.recordEdit(edit, lengthsBefore[index] == 0 && edit.composingBefore.isCollapsed(), forced && index == 0,
                           now);
    }
}

void PromptSession::dispose()
{
    disposed_ = true;
    // The null signal and slot drop every connection from the composer to this object; other
    // listeners of the composer stay connected.
    disconnect(composer_.get(), nullptr, this, nullptr);
}

} // namespace quillory
