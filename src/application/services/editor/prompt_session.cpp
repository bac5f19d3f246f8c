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
{
    connect(composer_.get(), &ComposerTextController::changed, this, &PromptSession::onComposerChanged);
}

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
    selectedConversationId_ = conversationId;
    selectedDialogId_ = dialogId;
    emit conversationSelected(conversationId);
}

bool PromptSession::forgetSelectedDialog(const QString& dialogId)
{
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
    context.originalVersionNumber =
        row.currentVersionNumber != 0 ? std::optional<qint64>(row.currentVersionNumber) : std::nullopt;
    context.hasUnsavedChanges = false;
    context.isPersisted = true;
    storedDraftText_ = row.draftText;
    setContext(context);
    activateComposerSession(row.id, false, TextEditingValue::withCaret(row.draftText, int(row.draftText.size())));
    resetComposerTracking(row.draftText);
    emit opened(row.id);
}

void PromptSession::openFreshDraft(const QString& conversationId, const QString& dialogId,
                                   const TextEditingValue& value)
{
    currentTagNames_.clear();
    currentAttachmentCount_ = 0;
    persistedState_.reset();
    storedDraftText_.reset();
    baselineText_.clear();
    const EditorContext draft = EditorContext::newDraft(conversationId, dialogId);
    setContext(draft);
    activateComposerSession(draft.dialogId, true, value);
    resetComposerTracking(composer_->text());
    emit opened(draft.dialogId);
}

void PromptSession::close(bool clearSelectedConversation, bool dropUndoHistory)
{
    const std::optional<QString> openDialogId = context_ ? std::optional<QString>(context_->dialogId) : std::nullopt;
    if (clearSelectedConversation) {
        selectedConversationId_.reset();
        emit selectionCleared();
    }
    selectedDialogId_.reset();
    currentTagNames_.clear();
    currentAttachmentCount_ = 0;
    persistedState_.reset();
    storedDraftText_.reset();
    baselineText_.clear();
    setContext(std::nullopt);
    if (dropUndoHistory && openDialogId) {
        editHistories_.erase(*openDialogId);
    }
    setComposerValue(TextEditingValue::withCaret(QString(), 0));
    resetComposerTracking(QString());
    emit closed(openDialogId.value_or(QString()));
}

void PromptSession::dropEditHistory(const QString& dialogId)
{
    editHistories_.erase(dialogId);
}

void PromptSession::setContext(std::optional<EditorContext> context)
{
    context_ = std::move(context);
    ++generation_;
}

// --- Guarded updates ---

bool PromptSession::reopen(const PromptTicket& ticket, const LoadedPrompt& prompt)
{
    if (!isCurrent(ticket)) {
        return false;
    }
    open(prompt);
    return true;
}

bool PromptSession::adoptStoredRow(const PromptTicket& ticket, const Dialog& row)
{
    if (!isCurrent(ticket)) {
        return false;
    }
    persistedState_ = PersistedDialogState::fromDialog(row);
    storedDraftText_ = row.draftText;
    context_ = context_->withIsPersisted(true);
    return true;
}

bool PromptSession::adoptCreatedRow(const PromptTicket& ticket, const Dialog& row, qint64 revision)
{
    if (!adoptStoredRow(ticket, row)) {
        return false;
    }
    writtenComposerRevision_ = revision;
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
        storedDraftText_.reset();
    } else if (writtenText) {
        storedDraftText_ = writtenText;
    }
    // Typing that arrived while the pass wrote is still unsaved; its own autosave is under way.
    context_ = context_->withIsPersisted(persisted).withHasUnsavedChanges(composerRevision_ != revision);
    return true;
}

bool PromptSession::updatePersistedState(const PromptTicket& ticket,
                                         const std::function<PersistedDialogState(const PersistedDialogState&)>& change)
{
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
    storedDraftText_.reset();
    context_ = context_->withIsPersisted(false).withHasUnsavedChanges(false);
    return true;
}

bool PromptSession::markVersionSaved(const PromptTicket& ticket, const QString& text, qint64 versionNumber)
{
    if (!isCurrent(ticket)) {
        return false;
    }
    baselineText_ = text;
    storedDraftText_ = text;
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
    if (DialogEditHistory* history = currentEditHistory(); history && composer_->text() != stored) {
        const int caret = std::clamp(composer_->value().selection.extentOffset, 0, int(stored.size()));
        history->recordEdit(TextEditingValue::withCaret(stored, caret), true, clock_.nowMs());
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
    if (history == editHistories_.end()) {
        history = editHistories_.emplace(dialogId, DialogEditHistory(freshDraft, value)).first;
    }
    history->second.resetCoalescing();
    setComposerValue(history->second.lastValue());
}

void PromptSession::setComposerValue(const TextEditingValue& value)
{
    FlagScope suppressed(suppressComposerListener_);
    composer_->setValue(value);
    lastObservedText_ = composer_->text();
}

void PromptSession::applyComposerHistoryValue(const TextEditingValue& value)
{
    FlagScope applying(isApplyingHistoryValue_);
    composer_->setValue(value);
}

void PromptSession::resetComposerTracking(const QString& text)
{
    lastObservedText_ = text;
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
    if (const std::optional<TextEditingValue> value = history->undo()) {
        applyComposerHistoryValue(*value);
    }
}

void PromptSession::redoComposer()
{
    DialogEditHistory* history = currentEditHistory();
    if (!history) {
        return;
    }
    if (const std::optional<TextEditingValue> value = history->redo()) {
        applyComposerHistoryValue(*value);
    }
}

void PromptSession::selectComposerTextRange(const TextRange& range)
{
    const int length = int(composer_->text().size());
    const int start = std::clamp(range.start, 0, length);
    const int end = std::clamp(range.end, 0, length);
    composer_->setValue(composer_->value().withSelection(TextSelection{start, end, TextAffinity::downstream, false}));
}

void PromptSession::insertAsUndoStep(const TextEditingValue& value)
{
    forceNextUndoBoundary_ = true;
    composer_->setValue(value);
}

void PromptSession::onComposerChanged()
{
    if (disposed_ || suppressComposerListener_ || !context_) {
        return;
    }
    DialogEditHistory* history = currentEditHistory();
    const TextEditingValue value = composer_->value();
    const bool changedValue = !history || history->hasTextOrComposingChange(value);
    if (history) {
        if (isApplyingHistoryValue_) {
            history->syncFromAppliedHistory(value);
        } else if (!changedValue) {
            history->syncSelection(value);
            return;
        } else {
            history->recordEdit(value, std::exchange(forceNextUndoBoundary_, false), clock_.nowMs());
        }
    }
    if (value.text != lastObservedText_) {
        lastObservedText_ = value.text;
        ++composerRevision_;
    }
    if (!context_->hasUnsavedChanges) {
        context_ = context_->withHasUnsavedChanges(true);
    }
    emit typed(context_->dialogId);
}

void PromptSession::dispose()
{
    disposed_ = true;
    disconnect(composer_.get(), nullptr, this, nullptr);
}

} // namespace quillory
