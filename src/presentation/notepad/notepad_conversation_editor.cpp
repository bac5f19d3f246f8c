#include "presentation/notepad/notepad_conversation_editor.h"

#include "application/notepad/notepad_dialog_list_watch.h"
#include "application/notepad/notepad_document_metrics_tracker.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_autosave.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "core/dialog_status.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/menus/prompt_status_menu.h"
#include "presentation/notepad/notepad_active_prompt_block.h"
#include "presentation/notepad/notepad_dialog_timeline_view.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include <QApplication>
#include <QLabel>
#include <QScopedValueRollback>
#include <QStackedLayout>

namespace quillory {
namespace {

// The composer's text is written before the status changes, so the status write never races the
// typing that preceded it.
QCoro::Task<> flushThenSetStatus(ConversationEditorService& editor, QString dialogId, QString status)
{
    QCoro::Task<> flush = editor.autosave().flush();
    co_await std::move(flush);
    QCoro::Task<> write = editor.prompts().setDialogStatus(DialogId(dialogId), status);
    co_await std::move(write);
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
    connect(timeline_, &NotepadDialogTimelineView::statusMenuRequested, this,
            &NotepadConversationEditor::showRowStatusMenu);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
    if (watch_ != nullptr) {
        connect(watch_, &NotepadDialogListWatch::delivered, this, &NotepadConversationEditor::takeDialogItems);
        connect(watch_, &NotepadDialogListWatch::failed, this, [this](const QString& conversationId) {
            if (conversationId == target_.conversationId) {
                static_cast<QStackedLayout*>(this->layout())->setCurrentWidget(loadError_);
            }
        });
    }
}

NotepadConversationEditor::~NotepadConversationEditor() = default;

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
    if (now != nullptr && !rebuilding_) {
        focusWanted_ = isAncestorOf(now);
    }
}

void NotepadConversationEditor::showConversation(const Target& target)
{
    const bool otherTask = target.conversationId != target_.conversationId;
    const bool otherComposer = target.composer != target_.composer;
    target_ = target;
    if (otherTask) {
        dialogItems_ = target.initialDialogItems;
        openingDialogId_.reset();
        timeline_->setOpeningDialogId(std::nullopt);
        static_cast<QStackedLayout*>(layout())->setCurrentWidget(timeline_);
        if (watch_ != nullptr) {
            watch_->watch(target.conversationId);
        }
    }
    if (otherComposer) {
        tracker_->setComposer(target.composer);
        rebuildBlock();
    }
    timeline_->setReadOnly(target.readOnly);
    if (block_) {
        block_->setReadOnly(target.readOnly);
    }
    activeDialogId_ = activeDialogIdForConversation();
    rebuildTimeline();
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
}

void NotepadConversationEditor::takeDialogItems(const QString& conversationId, const QList<DialogListItem>& items)
{
    emit dialogItemsChanged(conversationId, items);
    if (conversationId != target_.conversationId) {
        // A delivery of the task shown before the switch.
        return;
    }
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(timeline_);
    dialogItems_ = items;
    rebuildTimeline();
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
    delete block_;
    if (target_.composer == nullptr) {
        timeline_->setActiveBlock(nullptr);
        return;
    }
    block_ = new NotepadActivePromptBlock(*target_.composer, *tracker_);
    ConversationEditorService& editor = screen_.editor();
    block_->setUndoCallbacks([&editor] { editor.session().undoComposer(); },
                             [&editor] { editor.session().redoComposer(); });
    connect(block_, &NotepadActivePromptBlock::headerClicked, this, [this] {
        if (!target_.readOnly && block_) {
            block_->editor().setFocus();
        }
    });
    connect(block_, &NotepadActivePromptBlock::statusMenuRequested, this,
            &NotepadConversationEditor::showHeaderStatusMenu);
    timeline_->setActiveBlock(block_);
    applyWantedFocus();
}

std::optional<QRect> NotepadConversationEditor::activePromptAnchorRect() const
{
    if (!block_ || !block_->isVisible()) {
        return std::nullopt;
    }
    return block_->headerGlobalRect();
}

void NotepadConversationEditor::openDialog(const QString& dialogId)
{
    if (target_.readOnly || activeDialogId_ == dialogId || openingDialogId_) {
        return;
    }
    openingDialogId_ = dialogId;
    timeline_->setOpeningDialogId(dialogId);
    screen_.work().start(loadDialog(dialogId));
}

QCoro::Task<> NotepadConversationEditor::loadDialog(QString dialogId)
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
        if (!failure && self->block_) {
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
