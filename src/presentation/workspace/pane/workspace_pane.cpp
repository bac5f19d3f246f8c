/*
 * Connects the selected task's content to the widgets that show it: header, prompt timeline or
 * empty state, and composer. Signals from the content controller lead to the sync methods, which
 * read the current state and push it into the views; clicks travel the other way, as requests to
 * the pane handle or as work started on the content. Expansion and scroll offset live here while
 * the pane exists and pass through captureViewState() and applyViewState() to the handle. Steps
 * that need finished layout or a loaded list are kept as pending values and retried by single-shot
 * timers.
 */
#include "presentation/workspace/pane/workspace_pane.h"

#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/pane/dialog_body_text.h"
#include "application/workspace/pane/dialog_timeline_quick_find_texts.h"
#include "application/workspace/pane/task_pane_content_controller.h"
#include "application/workspace/workspace_pane_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "core/dialog_status.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/appearance/palette_style_sheet.h"
#include "presentation/dialogs/delete_confirmation_dialog.h"
#include "presentation/menus/prompt_status_menu.h"
#include "presentation/platform/desktop_external_url_opener.h"
#include "presentation/toast/show_app_toast.h"
#include "presentation/workspace/composer/composer_panel.h"
#include "presentation/workspace/composer/composer_quick_search_binding.h"
#include "presentation/workspace/layout/workspace_main_layout.h"
#include "presentation/workspace/pane/workspace_conversation_empty_state.h"
#include "presentation/workspace/pane/workspace_pane_header.h"
#include "presentation/workspace/search/quick_search_view_refresher.h"
#include "presentation/workspace/timeline/dialog_reorder_menu.h"
#include "presentation/workspace/timeline/dialog_timeline_view.h"

#include <QFrame>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace quillory {
namespace {

constexpr int kInset = 10;
// A step that waits for the next frame: layout and the prompt list may still be on their way.
constexpr int kFrameMs = 16;

} // namespace

// Without content there is no timeline, and the pane stays on its no-selection page; other methods
// test the two pointers for that reason. The order at the end matters: kept view state is applied
// first, then the three sync methods fill the views from the content.
WorkspacePane::WorkspacePane(WorkspaceScreenController& screen, QWidget* parent)
    : AppPanelSurface(parent)
    , screen_(screen)
    , content_(screen.paneContent())
    , opener_(&DesktopExternalUrlOpener::instance())
    , pages_(new QStackedWidget(this))
    , noSelection_(new WorkspaceConversationEmptyState(WorkspaceConversationEmptyState::Variant::noSelection))
    , taskPage_(new QWidget)
    , header_(new WorkspacePaneHeader(taskPage_))
    , body_(new QStackedWidget(taskPage_))
    , emptyConversation_(
          new WorkspaceConversationEmptyState(WorkspaceConversationEmptyState::Variant::emptyConversation))
    , composerSlot_(new QWidget(taskPage_))
    , composerSlotLayout_(new QVBoxLayout(composerSlot_))
    , composer_(new ComposerPanel(screen))
{
    setObjectName(QStringLiteral("workspace-pane"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kInset, kInset, kInset, kInset);
    outer->addWidget(pages_);
    pages_->addWidget(noSelection_);
    pages_->addWidget(taskPage_);

    auto* taskLayout = new QVBoxLayout(taskPage_);
    taskLayout->setContentsMargins(0, 0, 0, 0);
    taskLayout->setSpacing(0);
    taskLayout->addWidget(header_);
    auto* divider = new QFrame(taskPage_);
    divider->setObjectName(QStringLiteral("workspacePaneHeaderDivider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    PaletteStyleSheet::apply(divider, QStringLiteral("QFrame { border: none; background: palette(mid); }"));
    taskLayout->addWidget(divider);
    taskLayout->addWidget(body_, 1);
    composerSlot_->setObjectName(QStringLiteral("workspaceComposerSlot"));
    composerSlotLayout_->setContentsMargins(0, 0, 0, 0);
    taskLayout->addWidget(composerSlot_);
    composerSlotLayout_->addWidget(composer_);
    // Expanded, the composer takes the whole task page below the header.
    connect(composer_, &ComposerPanel::formChanged, this, [this, taskLayout] {
        // The stretch moves with the form: collapsed, the body takes the spare height and the
        // composer keeps its own; expanded, the roles swap and the body is hidden. The scopes
        // follow, because a covered timeline is left out of find-in-view.
        const bool expanded = composer_->isExpanded();
        taskLayout->setStretchFactor(body_, expanded ? 0 : 1);
        taskLayout->setStretchFactor(composerSlot_, expanded ? 1 : 0);
        body_->setVisible(!expanded);
        scheduleScopeReport();
    });

    if (content_ != nullptr) {
        timeline_ = new DialogTimelineView(content_->timeline());
        body_->addWidget(timeline_);
        quickFindTexts_ = new DialogTimelineQuickFindTexts(content_->timeline(), this);
        connect(quickFindTexts_, &DialogTimelineQuickFindTexts::changed, this, &WorkspacePane::scheduleScopeReport);
    }
    body_->addWidget(emptyConversation_);

    WorkspacePaneController& handle = screen_.pane();
    connect(&handle, &WorkspacePaneController::commandRequested, this, &WorkspacePane::handleCommand);
    connect(&handle, &WorkspacePaneController::captureRequested, this, &WorkspacePane::captureViewState);
    connect(&handle, &WorkspacePaneController::viewStateRestored, this, &WorkspacePane::applyViewState);
    connect(&handle, &WorkspacePaneController::timelineRevealRequested, this, [this](const QString& dialogId) {
        // A reveal and a saved offset both want to set the scroll position, so the newer request
        // drops the older one. An id already waiting is replaced as well.
        pendingOffset_.reset();
        pendingReveal_ = dialogId;
        scheduleReveal();
    });
    connect(header_, &WorkspacePaneHeader::backClicked, this, [this] { screen_.setMobileShowsWorkspace(false); });
    connect(header_, &WorkspacePaneHeader::renameRequested, this,
            [this] { screen_.pane().request(PaneCommand::showRenameConversationDialog); });
    connect(header_, &WorkspacePaneHeader::newPromptClicked, this,
            [this] { screen_.pane().request(PaneCommand::startNewPrompt); });
    connect(&screen_, &WorkspaceScreenController::changed, this, &WorkspacePane::syncDrawerPreferences);
    new QuickSearchViewRefresher(
        screen_.quickSearch(), [this] { remeasure(); },
        [this] {
            if (timeline_ != nullptr) {
                timeline_->viewport()->update();
            }
        },
        this);
    connect(&screen_.quickSearch(), &WorkspaceQuickSearchService::changed, this, [this] {
        // The prompts are listed to quick search only while it is visible.
        const WorkspaceQuickSearchService& quickSearch = screen_.quickSearch();
        // Other changes of the service are ignored here; just the flip between open and closed
        // switches the text collection on or off and asks for a new report.
        if (quickSearch.isVisible() != reportedQuickSearchVisible_) {
            reportedQuickSearchVisible_ = quickSearch.isVisible();
            if (quickFindTexts_ != nullptr) {
                quickFindTexts_->setFollowing(reportedQuickSearchVisible_);
            }
            scheduleScopeReport();
        }
    });
    connect(&handle, &WorkspacePaneController::quickSearchMatchRevealRequested, this,
            &WorkspacePane::revealQuickSearchMatch);
    new ComposerQuickSearchBinding(screen_.editor().session(), screen_.quickSearch(), screen_.searchHighlights(),
                                   handle, *composer_->editor(), this);
    connect(&screen_.searchHighlights(), &WorkspaceSearchHighlightService::changed, this, &WorkspacePane::remeasure);
    connect(&screen_.searchHighlights(), &WorkspaceSearchHighlightService::changed, this,
            &WorkspacePane::showTitleHighlights);
    connect(&screen_.quickSearch(), &WorkspaceQuickSearchService::changed, this, &WorkspacePane::showTitleHighlights);

    if (timeline_ != nullptr) {
        // The two callbacks read this pane's expansion state whenever they are asked, so a change
        // to that state shows after remeasure() and needs no new inputs.
        timeline_->extents().setInputs(DialogTimelineExtents::Inputs{
            .quickSearch = &screen_.quickSearch(),
            .highlights = &screen_.searchHighlights(),
            .isPromptExpanded = [this](const QString& id) { return isPromptExpanded(id); },
            .areAttachmentsExpanded = [this](const QString& id) { return expandedAttachments_.contains(id); },
            .showCreationDate = true,
        });
        connect(timeline_, &DialogTimelineView::statusBadgeClicked, this,
                [this](const QString& id) { screen_.work().start(content_->cycleDialogStatus(id)); });
        connect(timeline_, &DialogTimelineView::statusMenuRequested, this, &WorkspacePane::showStatusMenu);
        connect(timeline_, &DialogTimelineView::expandClicked, this, &WorkspacePane::togglePromptExpanded);
        connect(timeline_, &DialogTimelineView::versionHistoryClicked, &handle,
                &WorkspacePaneController::requestVersionHistory);
        connect(timeline_, &DialogTimelineView::deleteClicked, this, &WorkspacePane::confirmDelete);
        connect(timeline_, &DialogTimelineView::reorderClicked, this,
                [this](const QString& id, const QRect& anchor) { showReorderMenu(id, anchor, false); });
        connect(timeline_, &DialogTimelineView::copyClicked, &handle, &WorkspacePaneController::requestDialogCopy);
        connect(timeline_, &DialogTimelineView::copyMenuClicked, &handle,
                &WorkspacePaneController::requestDialogCopyTargetMenu);
        connect(timeline_, &DialogTimelineView::notesLinkActivated, this, &WorkspacePane::openNotesLink);
        connect(timeline_, &DialogTimelineView::notesDoubleClicked, this,
                [this] { screen_.pane().request(PaneCommand::showConversationTaskNotesDialog); });
        connect(timeline_, &DialogTimelineView::cardClicked, this, &WorkspacePane::handleCardClick);
        connect(timeline_, &DialogTimelineView::attachmentActionRequested, this,
                [this](const QString& dialogId, const QString&, AttachmentStripAction action) {
                    if (action == AttachmentStripAction::expand) {
                        expandAttachments(dialogId);
                    }
                });
        // Once the user scrolls, a restore still waiting for more content must not pull the view
        // back.
        connect(timeline_, &DialogTimelineView::userScrolled, this, [this] { pendingOffset_.reset(); });
    }
    if (content_ != nullptr) {
        connect(content_, &TaskPaneContentController::conversationChanged, this, &WorkspacePane::syncConversation);
        connect(content_, &TaskPaneContentController::timelineChanged, this, &WorkspacePane::syncTimeline);
        connect(content_, &TaskPaneContentController::activeDialogChanged, this, &WorkspacePane::syncActiveDialog);
    }
    // Stored first, so that the call below passes on the notes placement without taking the
    // initial default for a change.
    showFullPromptByDefault_ = screen_.drawerPreferences().showFullPromptByDefault;
    syncDrawerPreferences();
    // Noted before syncConversation() runs. Otherwise the current task would count as a different
    // one, and the expansion state that applyViewState() restores in between would be cleared at
    // once.
    lastConversationId_ = content_ != nullptr ? content_->conversationId() : std::nullopt;
    // A view state the handle kept while no pane was shown.
    applyViewState();
    syncConversation();
    syncTimeline();
    syncActiveDialog();
}

WorkspacePane::~WorkspacePane()
{
    // The handle keeps what this pane showed for the next one.
    captureViewState();
    // The content can outlive the pane. Left to the QObject destructor, the connections would end
    // after this class's members are gone.
    if (content_ != nullptr) {
        disconnect(content_, nullptr, this, nullptr);
    }
}

void WorkspacePane::resizeEvent(QResizeEvent* event)
{
    AppPanelSurface::resizeEvent(event);
    composer_->setAvailableHeight(event->size().height());
    // The pane fills the window exactly when the main layout is narrow.
    const auto* layout = qobject_cast<const WorkspaceMainLayout*>(parentWidget());
    // Under a WorkspaceMainLayout 979 px wide this is true, at 980 px false; under another parent
    // the pane counts as not compact. The layout's width is already the new one while it sets the
    // pane's geometry.
    const bool compact = layout != nullptr && !layout->isWide();
    if (compact != compact_) {
        compact_ = compact;
        header_->setCompactLayout(compact);
        if (timeline_ != nullptr) {
            // The inputs are copied, changed in one field and set back, so the services and
            // callbacks from the constructor are kept.
            DialogTimelineExtents::Inputs inputs = timeline_->extents().inputs();
            // Cards in the narrow layout leave out their creation date.
            inputs.showCreationDate = !compact;
            timeline_->extents().setInputs(std::move(inputs));
            remeasure();
        }
    }
}

// Runs on each change the screen controller reports, so the default is compared with the stored
// one first; without that test unrelated changes would clear what the user had toggled.
void WorkspacePane::syncDrawerPreferences()
{
    const WorkspaceDrawerPreferences& drawer = screen_.drawerPreferences();
    if (content_ != nullptr) {
        content_->setTaskNotesPlacement(drawer.taskNotesPlacement);
    }
    if (drawer.showFullPromptByDefault != showFullPromptByDefault_) {
        // Overrides always invert the current default.
        showFullPromptByDefault_ = drawer.showFullPromptByDefault;
        // Kept, an override that opened a prompt under a folded default would close it under the
        // new one.
        expansion_.clear();
        remeasure();
    }
}

bool WorkspacePane::isPromptExpanded(const QString& dialogId) const
{
    return expansion_.isExpanded(dialogId, showFullPromptByDefault_);
}

void WorkspacePane::remeasure()
{
    if (timeline_ != nullptr) {
        timeline_->remeasure();
    }
}

void WorkspacePane::togglePromptExpanded(const QString& dialogId)
{
    expansion_.toggle(dialogId);
    remeasure();
}

void WorkspacePane::expandAttachments(const QString& dialogId)
{
    if (!expandedAttachments_.contains(dialogId)) {
        expandedAttachments_.append(dialogId);
        remeasure();
    }
}

void WorkspacePane::syncConversation()
{
    const std::optional<QString> conversationId = content_ != nullptr ? content_->conversationId() : std::nullopt;
    // Going from task A to none keeps A's expansion for now, but none is stored as the last id;
    // coming back to A therefore counts as a change and starts from the defaults.
    if (conversationId && conversationId != lastConversationId_) {
        // Another task: its cards start from the defaults.
        expansion_.clear();
        expandedAttachments_.clear();
        pendingReveal_.reset();
        setHoveredDropSurface(std::nullopt);
        remeasure();
    }
    lastConversationId_ = conversationId;
    // An id alone is not enough: until the conversation itself is there, the page for no selection
    // stays up. Once it is, the id is read without a check, so a conversation must come with one.
    const bool shown = content_ != nullptr && content_->conversation().has_value();
    pages_->setCurrentWidget(shown ? taskPage_ : static_cast<QWidget*>(noSelection_));
    if (shown) {
        // Highlights are resolved against the text in the header, so the title has to be set
        // before them.
        header_->setTitle(content_->displayedTitle());
        showTitleHighlights();
        if (timeline_ != nullptr) {
            timeline_->setConversationId(*conversationId);
        }
    }
    syncTimeline();
}

void WorkspacePane::showTitleHighlights()
{
    // Without a task, earlier highlights are cleared rather than left over the old title.
    if (content_ == nullptr || !content_->conversationId()) {
        header_->setTitleHighlights({});
        return;
    }
    header_->setTitleHighlights(WorkspaceEntryHighlights::resolved(
        WorkspaceQuickSearchService::conversationTitleEntryId(*content_->conversationId()), screen_.quickSearch(),
        screen_.searchHighlights(), header_->title()));
}

void WorkspacePane::syncTimeline()
{
    if (content_ == nullptr) {
        return;
    }
    const bool hasEntries = content_->timeline().rowCount() > 0;
    if (timeline_ != nullptr) {
        body_->setCurrentWidget(hasEntries ? static_cast<QWidget*>(timeline_) : emptyConversation_);
    } else {
        body_->setCurrentWidget(emptyConversation_);
    }
    // runReveal() gives up without a retry while the prompt is missing from the list; this is
    // where the reveal starts again once the prompt has arrived.
    if (pendingReveal_ && content_->hasPromptList() && content_->itemById(*pendingReveal_) != nullptr) {
        scheduleReveal();
    }
    if (hasEntries) {
        scheduleOffsetRestore();
    }
    scheduleScopeReport();
}

void WorkspacePane::syncActiveDialog()
{
    const std::optional<QString> active = content_ != nullptr ? content_->activeDialogId() : std::nullopt;
    if (active != lastActiveDialogId_) {
        // The drag pointed at the prompt that was open; the next one is not its target yet.
        lastActiveDialogId_ = active;
        setHoveredDropSurface(std::nullopt);
    }
    if (timeline_ != nullptr) {
        timeline_->setActiveDialogId(active);
    }
}

void WorkspacePane::setGlobalShortcutBindings(std::vector<WorkspaceShortcutBinding> bindings)
{
    noSelection_->setShortcutBindings(std::move(bindings));
}

void WorkspacePane::setHoveredDropSurface(std::optional<AttachmentDropSurface> surface)
{
    if (surface == hoveredDropSurface_) {
        return;
    }
    hoveredDropSurface_ = surface;
    showHoveredDropSurface();
}

void WorkspacePane::showHoveredDropSurface()
{
    // The two targets exclude each other, and an empty surface clears both. Over a card, the mark
    // goes to the active prompt; with none active no card is marked.
    const bool overCard = hoveredDropSurface_ == AttachmentDropSurface::selectedDialog;
    if (timeline_ != nullptr) {
        timeline_->setDropTargetDialogId(overCard ? lastActiveDialogId_ : std::nullopt);
    }
    composer_->setDropTarget(hoveredDropSurface_ == AttachmentDropSurface::composer);
}

void WorkspacePane::setAttachmentImportActivity(const AttachmentImportActivity& activity)
{
    if (timeline_ != nullptr) {
        timeline_->setImportActivity(activity);
    }
    composer_->setImportActivity(activity);
}

void WorkspacePane::handleCommand(PaneCommand command)
{
    if (command == PaneCommand::openDialogReorderMenu) {
        openActiveDialogReorderMenu();
    }
}

void WorkspacePane::handleCardClick(const QString& dialogId, std::optional<int> sourceOffset)
{
    if (content_ == nullptr) {
        return;
    }
    // Clicking the card that is already open moves on to the composer, at the clicked source
    // position when there is one; another card is opened for editing.
    if (content_->activeDialogId() == dialogId) {
        screen_.pane().requestComposerReveal(sourceOffset);
        return;
    }
    screen_.work().start(content_->openDialogForEditing(dialogId));
}

void WorkspacePane::openActiveDialogReorderMenu()
{
    if (content_ == nullptr || timeline_ == nullptr || !content_->conversationId()) {
        return;
    }
    const std::optional<QString> active = content_->activeDialogId();
    if (!active || content_->itemById(*active) == nullptr) {
        return;
    }
    // The menu looks for the closest place to attach to: the prompt's reorder button, then its
    // card, then the header while that is visible. If none of them gives a rectangle, no menu
    // opens.
    std::optional<QRect> anchor = timeline_->globalPartRect(*active, DialogTimelineDelegate::Part::reorderButton);
    if (!anchor) {
        anchor = timeline_->globalCardRect(*active);
    }
    if (!anchor && header_->isVisible()) {
        anchor = QRect(header_->mapToGlobal(QPoint(0, 0)), header_->size());
    }
    if (anchor) {
        showReorderMenu(*active, *anchor, true);
    }
}

// Reads content_ unchecked: it is called from a timeline signal, and a timeline exists only with
// content, or from openActiveDialogReorderMenu(), which has tested it.
void WorkspacePane::showReorderMenu(const QString& dialogId, const QRect& globalAnchor, bool focusFirstOption)
{
    const DialogTimelineEntry* entry = content_->promptEntryById(dialogId);
    if (entry == nullptr || globalAnchor.isNull()) {
        return;
    }
    // With three prompts, index 1 can move both ways; index 2 can only move up, because 2 + 1 is
    // not below 3; index 0 can only move down.
    const bool canMoveDown = std::size_t(entry->index) + 1 < content_->promptCount();
    auto* menu = new DialogReorderMenu(entry->index > 0, canMoveDown, focusFirstOption, this);
    QPointer<WorkspacePane> self(this);
    // The choice arrives later, so the prompt is captured by id, not by its entry pointer, which a
    // change of the list could leave dangling.
    connect(menu, &DialogReorderMenu::chosen, this, [self, dialogId](DialogReorderMenu::Action action) {
        if (!self || self->content_ == nullptr) {
            return;
        }
        self->screen_.work().start(action == DialogReorderMenu::Action::moveUp
                                       ? self->content_->moveDialogUp(dialogId)
                                       : self->content_->moveDialogDown(dialogId));
    });
    const QWidget* top = window();
    menu->popup(globalAnchor, QRect(top->mapToGlobal(QPoint(0, 0)), top->size()));
}

void WorkspacePane::confirmDelete(const QString& dialogId)
{
    // Nothing is deleted here. The dialog frees itself when closed, and the deletion starts from
    // its accepted signal, after checking the content again.
    auto* dialog = new DeleteConfirmationDialog(deletePromptTitle, deletePromptMessage.toHtmlEscaped(), this);
    QPointer<WorkspacePane> self(this);
    connect(dialog, &QDialog::accepted, this, [self, dialogId] {
        if (self && self->content_ != nullptr) {
            self->screen_.work().start(self->content_->deleteDialog(dialogId));
        }
    });
    dialog->open();
}

void WorkspacePane::showStatusMenu(const QString& dialogId, const QPoint& globalPosition)
{
    const DialogListItem* item = content_ != nullptr ? content_->itemById(dialogId) : nullptr;
    if (item == nullptr) {
        return;
    }
    // The menu stays inside the card it was opened on.
    QRect card;
    // A prompt without a row leaves the card rectangle null. Otherwise the row's rectangle is
    // converted from viewport to window coordinates, the same system the click position is mapped
    // into below.
    const int row = timeline_ != nullptr ? timeline_->rowOfDialog(dialogId) : -1;
    if (row >= 0) {
        const QRect entry = timeline_->entryRect(row);
        card = QRect(timeline_->viewport()->mapTo(window(), entry.topLeft()), entry.size());
    }
    AnchoredDropdownSurface* menu =
        PromptStatusMenu::show(this, item->dialog.status, window()->mapFromGlobal(globalPosition), card);
    if (menu == nullptr) {
        return;
    }
    QPointer<WorkspacePane> self(this);
    connect(menu, &AnchoredDropdownSurface::finished, this, [self, dialogId](const std::optional<QVariant>& picked) {
        // An empty result means that no status was picked, and the prompt keeps the one it has.
        if (picked && self && self->content_ != nullptr) {
            self->screen_.work().start(self->content_->setDialogStatus(dialogId, picked->toString()));
        }
    });
}

void WorkspacePane::openNotesLink(const QUrl& url)
{
    const QString address = url.toString();
    ExternalUrlOpenResult result;
    // An exception from the opener must not leave this signal handler, since Qt does not support
    // throwing through signal delivery. It is replaced by a default result, and the toast falls
    // back to a text with the address when no message is given.
    try {
        result = opener_->open(url);
    } catch (...) {
        result = {};
    }
    if (!result.opened) {
        showAppToast(this, result.message.value_or(QStringLiteral("Could not open ") + address + u'.'),
                     AppToastTone::error);
    }
}

void WorkspacePane::captureViewState()
{
    WorkspacePaneController& handle = screen_.pane();
    // Starts from the handle's current state, so that fields this method does not set, such as the
    // composer's expanded form, survive the write at the end.
    WorkspacePaneViewState state = handle.viewState();
    const bool hasTask = content_ != nullptr && content_->conversationId().has_value();
    if (hasTask) {
        const bool hasPosition =
            timeline_ != nullptr && body_->currentWidget() == timeline_ && pages_->currentWidget() == taskPage_;
        // A restore still under way wins over the visible position: with 900 saved and content
        // that so far scrolls to 400, 900 is kept. With nothing pending, the offset is the live
        // one, or 0 while the timeline is not the page in view.
        state.dialogListOffset =
            hasPosition && !pendingOffset_ ? timeline_->scrollOffset() : pendingOffset_.value_or(0.0);
        state.expandedPromptDialogIds = expansion_.overrideDialogIds();
        state.expandedAttachmentDialogIds = expandedAttachments_;
    } else {
        state.dialogListOffset = 0;
        state.expandedPromptDialogIds.clear();
        state.expandedAttachmentDialogIds.clear();
    }
    handle.setViewState(state);
}

void WorkspacePane::applyViewState()
{
    const WorkspacePaneViewState& state = screen_.pane().viewState();
    expansion_.replaceAll(state.expandedPromptDialogIds);
    expandedAttachments_ = state.expandedAttachmentDialogIds;
    // A reveal still waiting would jump to the end and undo the restored position.
    pendingReveal_.reset();
    setHoveredDropSurface(std::nullopt);
    pendingOffset_ = state.dialogListOffset > 0 ? std::optional<double>(state.dialogListOffset) : std::nullopt;
    remeasure();
    scheduleOffsetRestore();
}

void WorkspacePane::scheduleOffsetRestore()
{
    // The flag keeps a single timer under way however often a sync asks for one;
    // restorePendingOffset() clears it first, so that it can schedule itself again.
    if (offsetRestoreScheduled_ || !pendingOffset_) {
        return;
    }
    offsetRestoreScheduled_ = true;
    QTimer::singleShot(kFrameMs, this, &WorkspacePane::restorePendingOffset);
}

void WorkspacePane::restorePendingOffset()
{
    offsetRestoreScheduled_ = false;
    if (!pendingOffset_ || timeline_ == nullptr) {
        return;
    }
    // No position yet: the task, its prompts or the layout are still on their way.
    if (!timeline_->isVisible() || content_ == nullptr || content_->timeline().rowCount() == 0) {
        scheduleOffsetRestore();
        return;
    }
    const double pending = *pendingOffset_;
    const int maximum = timeline_->maximumScrollOffset();
    // Saved 900 with a maximum of 400: the view goes to 400, and since 900 is above 400.5 another
    // frame is tried. Once the maximum reaches 1200 the target is 900, the view goes there and the
    // pending value is cleared. The half pixel allows for rounding to whole pixels.
    const double target = std::clamp(pending, 0.0, double(maximum));
    if (std::abs(target - timeline_->scrollOffset()) > 0.5) {
        timeline_->setScrollOffset(int(std::lround(target)));
    }
    if (pending <= maximum + 0.5) {
        pendingOffset_.reset();
        return;
    }
    // The content is still shorter than the saved offset: try again on a later frame.
    scheduleOffsetRestore();
}

void WorkspacePane::scheduleReveal()
{
    if (revealScheduled_ || !pendingReveal_) {
        return;
    }
    revealScheduled_ = true;
    QTimer::singleShot(kFrameMs, this, &WorkspacePane::runReveal);
}

// Ends in one of three ways: it gives up while the prompt or the list is missing, leaving
// pendingReveal_ for syncTimeline() to take up; it asks for another frame while the view is hidden
// or not yet at the end; or it finds the view at the end and clears the request.
void WorkspacePane::runReveal()
{
    revealScheduled_ = false;
    // Until the whole list is in, the end of the timeline is not yet where it will be.
    if (!pendingReveal_ || timeline_ == nullptr || content_ == nullptr || !content_->hasPromptList() ||
        content_->itemById(*pendingReveal_) == nullptr) {
        return;
    }
    if (!timeline_->isVisible()) {
        scheduleReveal();
        return;
    }
    // New prompts are at the end of the timeline. The reveal is done only on a frame that finds the
    // view there already: the card just measured exactly, or a composer that changed its height,
    // can move the end once more after a jump.
    if (timeline_->scrollOffset() != timeline_->maximumScrollOffset()) {
        // Say the end is at 500: this frame jumps there. If the end is 540 on the next frame, it
        // jumps again, and the frame after that finds both equal and stops.
        timeline_->setScrollOffset(timeline_->maximumScrollOffset());
        scheduleReveal();
        return;
    }
    pendingReveal_.reset();
}

void WorkspacePane::revealQuickSearchMatch(const WorkspaceQuickSearchMatch& match)
{
    // Matches with another target, or without a prompt id, have no timeline row to scroll to and
    // are ignored.
    if (match.target != WorkspaceQuickSearchTarget::dialogText || !match.dialogId || timeline_ == nullptr) {
        return;
    }
    const int row = timeline_->rowOfDialog(*match.dialogId);
    if (row >= 0) {
        timeline_->scrollTo(timeline_->model()->index(row, 0), QAbstractItemView::EnsureVisible);
    }
}

void WorkspacePane::showEvent(QShowEvent* event)
{
    AppPanelSurface::showEvent(event);
    // While hidden, the pane holds back its quick search scope, so it has to be sent now.
    scheduleScopeReport();
}

void WorkspacePane::scheduleScopeReport()
{
    if (scopeReportScheduled_) {
        return;
    }
    // A delay of 0 runs the report when control returns to the event loop, so several changes in a
    // row are answered by one report that sees the final state.
    scopeReportScheduled_ = true;
    QTimer::singleShot(0, this, &WorkspacePane::reportScopes);
}

// Builds the scopes for both search services from the current state and sends each only if it
// differs from what the service holds. With no task the scopes stay empty apart from the
// composer's own text, which clears what an earlier task left there.
void WorkspacePane::reportScopes()
{
    scopeReportScheduled_ = false;
    if (content_ == nullptr) {
        return;
    }
    WorkspaceSearchHighlightWorkspaceScope highlightScope;
    WorkspaceQuickSearchWorkspaceScope quickScope;
    // True from the start, so a closed quick find is sent the empty scope; open with a task, it
    // waits for the prompt list.
    bool quickScopeReady = true;
    if (content_->conversation()) {
        highlightScope.conversationId = content_->conversationId();
        highlightScope.title = content_->displayedTitle();
        highlightScope.taskNotes = content_->trimmedNotes();
        for (const DialogTimelineEntry& entry : content_->timeline().records()) {
            if (entry.kind == DialogTimelineEntry::Kind::dialog) {
                highlightScope.dialogs.push_back({entry.item().dialog.id, dialogBodyText(entry.item())});
            }
        }
    }
    // Quick find is told of the task only while it is open, from the texts that follow the
    // timeline's rows. Closed, it holds no task: quick search keeps the matches of the task it was
    // given while it stays on that task, so a task it kept while closed would reopen with stale
    // texts. Open, it is first told once the prompts are listed.
    const bool quickFindOpen = quickFindTexts_ != nullptr && quickFindTexts_->isFollowing();
    if (quickFindOpen && content_->conversation()) {
        quickScope.conversationId = content_->conversationId();
        quickScope.title = highlightScope.title;
        // An expanded composer covers the timeline: find-in-view searches only what is shown.
        if (!screen_.pane().viewState().isComposerExpanded) {
            quickScope.dialogs = quickFindTexts_->dialogs();
        }
        quickScope.composerText = screen_.editor().session().composer().editedText();
        // A minimized composer still has its text in the scope, but the scope is marked as not
        // including it.
        quickScope.includesComposer = !screen_.pane().viewState().isInputMinimized;
        quickScopeReady = content_->hasPromptList();
    }
    // The composer reports its own text into the same scopes; it is kept as it stands.
    highlightScope.composerText = screen_.searchHighlights().workspaceScope().composerText;
    highlightScope.includesComposer = screen_.searchHighlights().workspaceScope().includesComposer;
    // The service's changed signal makes the pane measure its cards again, so an unchanged scope
    // is not sent.
    if (!(screen_.searchHighlights().workspaceScope() == highlightScope)) {
        screen_.searchHighlights().updateWorkspaceScope(highlightScope);
    }
    // Hidden (notepad mode or the board stands in its place), the pane leaves find-in-view to
    // the view that is shown; it reports again once it is shown.
    if (quickScopeReady && isVisible() && !(screen_.quickSearch().workspaceScope() == quickScope)) {
        screen_.quickSearch().updateWorkspaceScope(quickScope);
    }
}

} // namespace quillory
