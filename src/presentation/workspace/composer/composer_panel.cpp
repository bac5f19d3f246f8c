/*
 * Builds the prompt composer's toolbar, editor and meta row and keeps them in step with the editor
 * service and the pane. The pane holds the view state: buttons, taps and drags write a changed
 * state to it and then call syncForm, which reads it back to lay out the panel. Signals from the
 * service, autosave and pane lead to the sync methods, which derive each widget's look from the
 * current state. Saving, copying and reading row stamps run as coroutines that check a QPointer to
 * the panel after waiting.
 */
#include "presentation/workspace/composer/composer_panel.h"

#include "application/services/attachments/attachment_import_activity.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_autosave.h"
#include "application/services/editor/editor_prompt_lifecycle_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/composer_attachment_counts_watch.h"
#include "application/workspace/workspace_pane_actions.h"
#include "application/workspace/workspace_pane_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "presentation/toast/show_app_toast.h"
#include "presentation/widgets/circular_progress_indicator.h"
#include "presentation/workspace/composer/composer_count_badge.h"
#include "presentation/workspace/composer/composer_drop_surface.h"
#include "presentation/workspace/composer/composer_labels.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/composer/composer_text_editor_view_controller.h"
#include "presentation/workspace/composer/composer_toolbar.h"
#include "presentation/workspace/composer/prompt_target_menu.h"
#include "presentation/workspace/composer/show_prompt_copy_message.h"
#include "presentation/workspace/composer/snippet_library_sheet.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory {
namespace {

constexpr int kToolbarGap = 6;
// syncSavedBadge picks the saveState property by comparing the chosen colour with these two, so
// they must stay distinct from each other.
const QColor kSavedColor(0x28, 0x55, 0xC5);
const QColor kSaveFailedColor(0xC6, 0x28, 0x28);

// The button has no parent yet; the layout it is added to gives it one. The tooltip doubles as the
// accessible name because the visible text may be a bare symbol such as "#".
QToolButton* toolButton(const QString& objectName, const QString& text, const QString& tooltip)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(false);
    button->setMinimumSize(30, 30);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* metaBadge(const QString& objectName)
{
    auto* badge = new QLabel;
    badge->setObjectName(objectName);
    badge->setTextFormat(Qt::PlainText);
    badge->setContentsMargins(8, 2, 8, 2);
    badge->setStyleSheet(QStringLiteral("QLabel { border: 1px solid rgba(128,128,128,90); border-radius: 8px; }"));
    return badge;
}

QRect windowRectOf(const QWidget* widget)
{
    return {widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()};
}

} // namespace

// The toolbar, body and meta row are built before the editor and session signals are connected.
// The sync calls come last because they write to widgets the build methods create, and they are
// needed because the signals report only later changes.
ComposerPanel::ComposerPanel(WorkspaceScreenController& screen, QWidget* parent)
    : QWidget(parent)
    , screen_(screen)
    , toolbar_(nullptr)
    , body_(new QWidget)
    , editor_(new ComposerTextEditor(screen.editor().session().composer()))
    , viewController_(new ComposerTextEditorViewController(this))
    , metaRow_(nullptr)
    , dropSurface_(nullptr)
    , autosaveBadgeTimer_(new QTimer(this))
{
    setObjectName(QStringLiteral("composerPanelRoot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 12);
    layout->setSpacing(0);
    layout->addWidget(buildToolbar());

    auto* bodyLayout = new QVBoxLayout(body_);
    body_->setObjectName(QStringLiteral("composerBody"));
    bodyLayout->setContentsMargins(0, 8, 0, 0);
    bodyLayout->setSpacing(10);
    bodyLayout->addWidget(editor_, 1);
    bodyLayout->addWidget(buildMetaRow());
    layout->addWidget(body_, 1);
    // Over everything the panel holds, so the outline is never hidden by the editor.
    dropSurface_ = new ComposerDropSurface(*this);

    ConversationEditorService& editor = screen_.editor();
    // Notepad and the board edit the same composer in the pane's place.
    editor_->setDefersWhileHidden(true);
    // The callbacks hold the service by reference, so it has to outlive the editor widget. Undo
    // and redo go through the session, which holds the composer.
    editor_->setUndoCallbacks([&editor] { editor.session().undoComposer(); },
                              [&editor] { editor.session().redoComposer(); });
    editor_->installEventFilter(this);
    viewController_->attach(editor_);
    // Without a repository no watch is made, and syncAttachmentCounts falls back to default
    // counts.
    if (AttachmentRepository* attachments = screen_.attachments()) {
        attachmentCounts_ = new ComposerAttachmentCountsWatch(*attachments, editor, this);
        connect(attachmentCounts_, &ComposerAttachmentCountsWatch::changed, this, &ComposerPanel::syncAttachmentCounts);
    }

    autosaveBadgeTimer_->setSingleShot(true);
    autosaveBadgeTimer_->setInterval(kAutosaveBadgeDelayMs);
    connect(autosaveBadgeTimer_, &QTimer::timeout, this, [this] {
        // Clearing the flag alone doesn't turn the badge to saved: syncSavedBadge keeps the
        // pending colour while the session has unwritten text and the last save didn't fail.
        autosavePending_ = false;
        syncSavedBadge();
    });
    connect(editor_, &ComposerTextEditor::textEdited, this, &ComposerPanel::handleTextEdited);
    connect(&editor.autosave().saveStatus(), &EditorSaveStatus::finished, this, [this] {
        syncSavedBadge();
        refreshRowLabels();
    });
    // Nothing here tells what changed, so all that depends on the open prompt is derived again,
    // the import spinner included.
    connect(&editor, &ConversationEditorService::changed, this, [this] {
        syncImportSpinner();
        syncTags();
        syncPlaceholder();
        syncSavedBadge();
        refreshRowLabels();
    });
    WorkspacePaneController& pane = screen_.pane();
    connect(&pane, &WorkspacePaneController::commandRequested, this, &ComposerPanel::handleCommand);
    connect(&pane, &WorkspacePaneController::viewStateRestored, this, &ComposerPanel::syncForm);
    // Another task starts with the composer at its default size, unless the user asked to keep it.
    lastSelectedConversationId_ = editor.session().selectedConversationId();
    connect(&editor.session(), &PromptSession::conversationSelected, this, [this](const QString& conversationId) {
        // Choosing the conversation already open keeps the size; the id is seeded above so that
        // this also holds for the first signal.
        if (conversationId == lastSelectedConversationId_) {
            return;
        }
        lastSelectedConversationId_ = conversationId;
        if (!screen_.drawerPreferences().rememberComposerSize) {
            resetToDefaultSize();
        }
    });
    connect(&screen_, &WorkspaceScreenController::changed, this,
            [this] { editor_->setEnabled(screen_.editor().session().context().has_value()); });
    editor_->setEnabled(editor.session().context().has_value());
    syncTags();
    syncAttachmentCounts();
    syncPlaceholder();
    syncSavedBadge();
    syncForm();
    refreshRowLabels();
}

// Also connects the pane's reveal and dialog copy requests, which reach the panel without a click
// on this toolbar. The returned widget has no parent until the caller's layout adopts it.
QWidget* ComposerPanel::buildToolbar()
{
    toolbar_ = new ComposerToolbar;
    auto* row = new QHBoxLayout(toolbar_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QHBoxLayout;
    left->setSpacing(kToolbarGap);
    tagButton_ = toolButton(QStringLiteral("composerTagButton"), QStringLiteral("#"), QStringLiteral("Tags"));
    tagCount_ = new ComposerCountBadge(tagButton_, this);
    tagCount_->setObjectName(QStringLiteral("composerTagCountBadge"));
    copyButton_ =
        toolButton(QStringLiteral("composerCopyPrimaryButton"), QStringLiteral("Copy"), QStringLiteral("Copy"));
    copyMenuButton_ = toolButton(QStringLiteral("composerCopyTargetMenuButton"), QStringLiteral("\u25BE"),
                                 QStringLiteral("Choose prompt target"));
    left->addWidget(tagButton_);
    left->addWidget(copyButton_);
    left->addWidget(copyMenuButton_);
    left->addStretch(1);

    auto* snippets =
        toolButton(QStringLiteral("composerSnippetsButton"), QStringLiteral("Snippets"), QStringLiteral("Snippets"));

    auto* right = new QHBoxLayout;
    right->setSpacing(kToolbarGap);
    right->addStretch(1);
    expandButton_ =
        toolButton(QStringLiteral("composerExpandButton"), QStringLiteral("\u2922"), QStringLiteral("Expand input"));
    minimizeButton_ = toolButton(QStringLiteral("composerMinimizeButton"), QStringLiteral("\u2013"),
                                 QStringLiteral("Minimize input"));
    right->addWidget(expandButton_);
    right->addWidget(minimizeButton_);

    // Three equal columns: the snippets button stays centred whatever the sides hold.
    row->addLayout(left, 1);
    row->addWidget(snippets, 0, Qt::AlignHCenter | Qt::AlignTop);
    row->addLayout(right, 1);
    // Items 0 and 2 are the side layouts and share the spare width equally; item 1, the snippets
    // button, has no stretch.
    row->setStretch(0, 1);
    row->setStretch(2, 1);

    connect(tagButton_, &QToolButton::clicked, this, [this] { screen_.pane().request(PaneCommand::openTagEditor); });
    connect(&screen_.pane(), &WorkspacePaneController::composerRevealRequested, this, [this] { revealAndFocus(); });
    connect(copyButton_, &QToolButton::clicked, this, &ComposerPanel::copyComposer);
    connect(copyMenuButton_, &QToolButton::clicked, this, [this] { openCopyTargetMenu(true); });
    connect(&screen_.pane(), &WorkspacePaneController::dialogCopyRequested, this, &ComposerPanel::copyDialog);
    connect(&screen_.pane(), &WorkspacePaneController::dialogCopyTargetMenuRequested, this,
            &ComposerPanel::openDialogCopyTargetMenu);
    connect(snippets, &QToolButton::clicked, this, &ComposerPanel::openSnippetLibrary);
    connect(expandButton_, &QToolButton::clicked, this, &ComposerPanel::toggleExpanded);
    connect(minimizeButton_, &QToolButton::clicked, this, &ComposerPanel::toggleMinimized);
    connect(toolbar_, &ComposerToolbar::tapped, this, &ComposerPanel::handleToolbarTap);
    connect(toolbar_, &ComposerToolbar::dragStarted, this, &ComposerPanel::startResize);
    connect(toolbar_, &ComposerToolbar::dragMoved, this, &ComposerPanel::continueResize);
    // Ending the drag drops the session, so continueResize ignores a move that comes without a new
    // start.
    connect(toolbar_, &ComposerToolbar::dragEnded, this, [this] { resize_.reset(); });
    return toolbar_;
}

QWidget* ComposerPanel::buildMetaRow()
{
    metaRow_ = new QWidget;
    metaRow_->setObjectName(QStringLiteral("composerMetaRow"));
    auto* row = new QHBoxLayout(metaRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kToolbarGap);
    savedBadge_ = metaBadge(QStringLiteral("composerAutosaveStatusBadge"));
    updatedBadge_ = metaBadge(QStringLiteral("composerUpdatedBadge"));
    versionBadge_ = metaBadge(QStringLiteral("composerVersionBadge"));
    auto* saveVersionButton =
        toolButton(QStringLiteral("composerSaveVersionButton"), QStringLiteral("v+"), QStringLiteral("Save version"));
    row->addWidget(savedBadge_);
    row->addWidget(updatedBadge_);
    row->addWidget(versionBadge_);
    row->addWidget(saveVersionButton);
    row->addStretch(1);
    importSpinner_ = new CircularProgressIndicator(14, 2.0);
    importSpinner_->setObjectName(QStringLiteral("composerAttachmentLoadingSpinner"));
    importSpinner_->setAccessibleName(QStringLiteral("Importing attachments"));
    importSpinner_->hide();
    row->addWidget(importSpinner_, 0, Qt::AlignVCenter);
    auto* attach =
        toolButton(QStringLiteral("composerAttachButton"), QStringLiteral("Attach"), QStringLiteral("Attach"));
    auto* photos =
        toolButton(QStringLiteral("composerPhotosButton"), QStringLiteral("Photos"), QStringLiteral("Photos"));
    row->addWidget(attach);
    row->addWidget(photos);
    attachCount_ = new ComposerCountBadge(attach, this);
    attachCount_->setObjectName(QStringLiteral("composerAttachCountBadge"));
    photoCount_ = new ComposerCountBadge(photos, this);
    photoCount_->setObjectName(QStringLiteral("composerPhotoCountBadge"));
    connect(saveVersionButton, &QToolButton::clicked, this, &ComposerPanel::saveVersion);
    connect(attach, &QToolButton::clicked, this, [this] { screen_.pane().request(PaneCommand::attachFiles); });
    connect(photos, &QToolButton::clicked, this, [this] { screen_.pane().request(PaneCommand::attachPhoto); });
    return metaRow_;
}

// A height of 0 or less counts as unknown: syncForm then doesn't cap a dragged height, and the
// default editor height falls to its minimum.
void ComposerPanel::setAvailableHeight(int height)
{
    availableHeight_ = std::max(0, height);
    syncForm();
}

double ComposerPanel::defaultEditorHeight() const
{
    // Takes 45 percent of the available height, so 600 gives 270, and holds it between the two
    // limits.
    return std::clamp(availableHeight_ * 0.45, kMinimumEditorHeight, kMaximumDefaultEditorHeight);
}

// Lays the panel out from the pane's view state in order of precedence: the expanded form takes
// all the space, else a dragged height applies, else the default range. It doesn't change the
// state, and formChanged goes out even when nothing moved.
void ComposerPanel::syncForm()
{
    const WorkspacePaneViewState& state = screen_.pane().viewState();
    body_->setVisible(!state.isInputMinimized);
    expandButton_->setToolTip(state.isComposerExpanded ? QStringLiteral("Collapse input")
                                                       : QStringLiteral("Expand input"));
    expandButton_->setAccessibleName(expandButton_->toolTip());
    minimizeButton_->setToolTip(state.isInputMinimized ? QStringLiteral("Restore input")
                                                       : QStringLiteral("Minimize input"));
    minimizeButton_->setAccessibleName(minimizeButton_->toolTip());
    if (state.isComposerExpanded) {
        // Lifts the limits the other branches set; without this the editor would stay at its
        // former height.
        editor_->setMinimumHeight(0);
        editor_->setMaximumHeight(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else if (state.composerBodyHeightOverride) {
        // The stored height stays as the user dragged it; it only shows smaller when the pane
        // cannot give it.
        const int chrome = toolbar_->sizeHint().height() + metaRow_->sizeHint().height() + 8 + 10 + 12;
        double body = *state.composerBodyHeightOverride;
        // The cap waits for a known pane height; with 0 it would shrink the body to nothing.
        if (availableHeight_ > 0) {
            body = std::min(body, std::max(0.0, double(availableHeight_ - chrome)));
        }
        // The 18 is the body's top margin of 8 plus the spacing of 10 above the meta row: a body
        // of 200 with a meta row of 30 leaves 152 for the editor. The lower bound keeps a short
        // body from giving a negative height.
        const int editorHeight = std::max(0, int(body) - metaRow_->sizeHint().height() - 18);
        editor_->setMinimumHeight(editorHeight);
        editor_->setMaximumHeight(editorHeight);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    } else {
        editor_->setMinimumHeight(int(kMinimumEditorHeight));
        editor_->setMaximumHeight(int(defaultEditorHeight()));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }
    updateGeometry();
    emit formChanged();
}

bool ComposerPanel::isExpanded() const
{
    return screen_.pane().viewState().isComposerExpanded;
}

void ComposerPanel::syncTags()
{
    tagCount_->setCount(screen_.editor().session().currentTagNames().size());
}

void ComposerPanel::syncAttachmentCounts()
{
    const ComposerAttachmentCounts counts =
        attachmentCounts_ ? attachmentCounts_->counts() : ComposerAttachmentCounts{};
    attachCount_->setCount(counts.files);
    photoCount_->setCount(counts.photos);
}

// The activity is kept as a bare pointer and isn't owned, so it must outlive the panel's use of
// it. The sync at the end covers imports already running.
void ComposerPanel::setImportActivity(const AttachmentImportActivity& activity)
{
    importActivity_ = &activity;
    connect(&activity, &AttachmentImportActivity::changed, this, &ComposerPanel::syncImportSpinner);
    syncImportSpinner();
}

void ComposerPanel::syncImportSpinner()
{
    const std::optional<EditorContext>& context = screen_.editor().session().context();
    // An import for another prompt doesn't show here. The service's changed signal runs this again
    // for the prompt then open.
    importSpinner_->setVisible(importActivity_ != nullptr && context.has_value() &&
                               importActivity_->isLoadingForDialog(context->dialogId));
}

void ComposerPanel::setDropTarget(bool isDropTarget)
{
    dropSurface_->setDropTarget(isDropTarget);
}

bool ComposerPanel::isDropTarget() const
{
    return dropSurface_->isDropTarget();
}

void ComposerPanel::syncPlaceholder()
{
    // A prompt opened again from its card is refined, not started.
    const std::optional<EditorContext>& context = screen_.editor().session().context();
    const bool reopened = context && context->mode == EditorMode::editExistingDialog;
    editor_->setPlaceholderText(reopened ? QStringLiteral("Refine the reopened prompt…")
                                         : QStringLiteral("Write the next prompt fragment…"));
}

// Derives the badge from three inputs: the short pending flag set by typing, the session's
// unwritten text and the last save outcome. Several signals lead here in no fixed order, so text,
// colour, tooltip and visibility are all worked out anew on each call.
void ComposerPanel::syncSavedBadge()
{
    const EditorSaveStatus& status = screen_.editor().autosave().saveStatus();
    const bool failed = status.lastOutcome() == EditorSaveStatus::Outcome::failed;
    const bool unwritten = screen_.editor().session().hasUnwrittenText();
    QColor color = kSavedColor;
    QString text = QStringLiteral("Saved");
    QString tooltip;
    // The pending flag wins over an earlier failure, so typing after a failed save shows the
    // pending colour until the timer runs out. After that the failure shows again unless a later
    // save changed the outcome. Unwritten text alone doesn't hide a failure.
    if (autosavePending_ || (unwritten && !failed)) {
        color = palette().color(QPalette::PlaceholderText);
    } else if (failed) {
        // Never claim a save that failed or was refused.
        color = kSaveFailedColor;
        text = QStringLiteral("Not saved");
        tooltip = status.lastError();
    }
    // A prompt never stored has nothing saved to speak of: the updated badge's "Not saved" says so
    // alone, unless a save failed, which the autosave badge then tells in its place.
    const std::optional<EditorContext>& context = screen_.editor().session().context();
    const bool persisted = context && context->isPersisted;
    // A stored prompt shows both badges. One never stored shows only the updated badge, or only
    // this one after a failure.
    savedBadge_->setVisible(persisted || failed);
    updatedBadge_->setVisible(persisted || !failed);
    savedBadge_->setText(text);
    savedBadge_->setToolTip(tooltip);
    savedBadge_->setProperty("saveState", color == kSavedColor        ? QStringLiteral("saved")
                                          : color == kSaveFailedColor ? QStringLiteral("failed")
                                                                      : QStringLiteral("pending"));
    QPalette badgePalette = savedBadge_->palette();
    badgePalette.setColor(QPalette::WindowText, color);
    savedBadge_->setPalette(badgePalette);
}

// Writes the labels twice: at once from what the session knows, then again when the stored row has
// been read. A stored prompt opened at version 3 shows "just now" and "v3" until the row brings
// its own age and number.
void ComposerPanel::refreshRowLabels()
{
    const std::optional<EditorContext>& context = screen_.editor().session().context();
    const bool persisted = context && context->isPersisted;
    const std::optional<qint64> original = context ? context->originalVersionNumber : std::nullopt;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    updatedBadge_->setText(composer_labels::updatedLabel(std::nullopt, persisted, now));
    versionBadge_->setText(composer_labels::versionLabel(std::nullopt, original));
    WorkspacePaneActions* actions = screen_.paneActions();
    if (actions == nullptr || !context) {
        return;
    }
    // The lambda has no captures; its values are parameters, which live in the coroutine frame.
    // Captures would sit in the temporary closure and be gone after the first suspension. The
    // actions object is passed by reference and must live until the read ends. The panel's other
    // coroutines take their values the same way.
    screen_.work().start([](QPointer<ComposerPanel> self, WorkspacePaneActions& actions, QString dialogId,
                            bool persisted, std::optional<qint64> original) -> QCoro::Task<> {
        QCoro::Task<std::optional<DialogRowStamps>> reading = actions.activeRowStamps();
        const std::optional<DialogRowStamps> row = co_await std::move(reading);
        if (!self) {
            co_return;
        }
        const std::optional<EditorContext>& current = self->screen_.editor().session().context();
        // Another prompt may have been opened during the read; its labels must not be overwritten
        // with this row.
        if (!current || current->dialogId != dialogId) {
            co_return;
        }
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        self->updatedBadge_->setText(
            composer_labels::updatedLabel(row ? std::optional<qint64>(row->updatedAt) : std::nullopt, persisted, now));
        self->versionBadge_->setText(composer_labels::versionLabel(
            row ? std::optional<qint64>(row->currentVersionNumber) : std::nullopt, original));
    }(this, *actions, context->dialogId, persisted, original));
}

void ComposerPanel::handleTextEdited()
{
    autosavePending_ = true;
    // Starting a running timer restarts it, so the pending state lasts until kAutosaveBadgeDelayMs
    // after the last edit, not the first.
    autosaveBadgeTimer_->start();
    syncSavedBadge();
}

void ComposerPanel::handleCommand(PaneCommand command)
{
    switch (command) {
    case PaneCommand::copyPrimary:
        copyPrimary();
        break;
    case PaneCommand::openCopyTargetMenu:
        // With the focus outside the composer, the chosen target applies to the active prompt
        // instead of the composer's text.
        openCopyTargetMenu(screen_.pane().composerHasFocus());
        break;
    case PaneCommand::saveVersion:
        saveVersion();
        break;
    case PaneCommand::openSnippetLibrary:
        openSnippetLibrary();
        break;
    case PaneCommand::toggleComposerExpanded:
        toggleExpanded();
        break;
    case PaneCommand::toggleComposerMinimized:
        toggleMinimized();
        break;
    case PaneCommand::startNewPrompt:
        screen_.work().start([](QPointer<ComposerPanel> self) -> QCoro::Task<> {
            // QCoro tasks start running at once, so the panel still exists here and needs no
            // check; after the await it may not.
            QCoro::Task<> starting = self->screen_.editor().promptLifecycle().startNewDialogInSelectedConversation();
            co_await std::move(starting);
            if (!self) {
                co_return;
            }
            // The new draft's card joins the end of the timeline once it is stored; the timeline
            // scrolls to it then.
            const std::optional<EditorContext>& context = self->screen_.editor().session().context();
            if (context && !context->dialogId.isEmpty()) {
                self->screen_.pane().requestTimelineReveal(context->dialogId);
            }
            self->revealAndFocus();
        }(this));
        break;
    default:
        break;
    }
}

void ComposerPanel::showCopyMessage(const std::optional<PromptCopyMessage>& message)
{
    showPromptCopyMessage(this, message);
}

void ComposerPanel::copyComposer()
{
    if (WorkspacePaneActions* actions = screen_.paneActions()) {
        runCopy(actions->copyComposer(actions->promptTarget(), false));
    }
}

// All copy paths end here. The caller has already created the task, and the coroutine takes it
// over and keeps it alive until it finishes; the message is then shown only if the panel still
// exists.
void ComposerPanel::runCopy(QCoro::Task<std::optional<PromptCopyMessage>> copying)
{
    screen_.work().start(
        [](QPointer<ComposerPanel> self, QCoro::Task<std::optional<PromptCopyMessage>> copying) -> QCoro::Task<> {
            const std::optional<PromptCopyMessage> message = co_await std::move(copying);
            if (self) {
                self->showCopyMessage(message);
            }
        }(this, std::move(copying)));
}

void ComposerPanel::copyPrimary()
{
    if (WorkspacePaneActions* actions = screen_.paneActions()) {
        runCopy(actions->copyPrimary(screen_.pane().composerHasFocus()));
    }
}

void ComposerPanel::copyToTarget(PromptTarget target)
{
    // A target chosen in the menu starts the Codex Web cycle over.
    if (WorkspacePaneActions* actions = screen_.paneActions()) {
        runCopy(actions->copyComposer(normalizedTarget(target), true));
    }
}

void ComposerPanel::openCopyTargetMenu(bool forComposer)
{
    WorkspacePaneActions* actions = screen_.paneActions();
    if (actions == nullptr || !isVisible()) {
        return;
    }
    // The menu opens at the arrow button, or over the whole panel if that button is hidden.
    const QWidget* anchor = copyMenuButton_->isVisible() ? static_cast<QWidget*>(copyMenuButton_) : this;
    QPointer<ComposerPanel> self(this);
    PromptTargetMenu::show(this, windowRectOf(anchor), actions->promptTarget(),
                           [self, forComposer](PromptTarget target) {
                               // The choice comes later, when the panel may be gone or
                               // paneActions() may return null, so both are checked again.
                               if (!self) {
                                   return;
                               }
                               if (forComposer) {
                                   self->copyToTarget(target);
                               } else if (WorkspacePaneActions* actions = self->screen_.paneActions()) {
                                   self->runCopy(actions->copyActivePrompt(normalizedTarget(target), true));
                               }
                           });
}

void ComposerPanel::copyDialog(const QString& dialogId)
{
    if (WorkspacePaneActions* actions = screen_.paneActions()) {
        runCopy(actions->copyDialog(dialogId, actions->promptTarget(), false));
    }
}

void ComposerPanel::openDialogCopyTargetMenu(const QString& dialogId, const QRect& globalAnchor)
{
    WorkspacePaneActions* actions = screen_.paneActions();
    if (actions == nullptr || globalAnchor.isNull()) {
        return;
    }
    // The menu is placed in window coordinates. With the window's corner at (100, 50), an anchor
    // at (500, 300) on the screen becomes (400, 250).
    const QRect windowAnchor(window()->mapFromGlobal(globalAnchor.topLeft()), globalAnchor.size());
    QPointer<ComposerPanel> self(this);
    PromptTargetMenu::show(this, windowAnchor, actions->promptTarget(), [self, dialogId](PromptTarget target) {
        if (!self) {
            return;
        }
        if (WorkspacePaneActions* actions = self->screen_.paneActions()) {
            // A target chosen in the menu starts the Codex Web cycle over.
            self->runCopy(actions->copyDialog(dialogId, normalizedTarget(target), true));
        }
    });
}

void ComposerPanel::saveVersion()
{
    screen_.work().start([](QPointer<ComposerPanel> self) -> QCoro::Task<> {
        QCoro::Task<> saving = self->screen_.editor().promptLifecycle().saveVersion();
        co_await std::move(saving);
        if (self) {
            // The row is read again only after the save has ended, so the badge can pick up the
            // new version number. The focus then goes back to the text, which a click on the
            // button may have taken it from.
            self->refreshRowLabels();
            self->editor_->setFocus();
        }
    }(this));
}

void ComposerPanel::openSnippetLibrary()
{
    if (screen_.snippets() == nullptr) {
        return;
    }
    SnippetLibrarySheet::open(this, *screen_.snippets(), screen_.editor(), screen_.work());
}

// Expanded and minimized exclude each other: this clears minimized, and toggleMinimized clears
// expanded. The dragged height stays stored, so leaving the expanded form brings it back.
void ComposerPanel::toggleExpanded()
{
    WorkspacePaneViewState state = screen_.pane().viewState();
    state.isComposerExpanded = !state.isComposerExpanded;
    state.isInputMinimized = false;
    screen_.pane().setViewState(state);
    syncForm();
}

void ComposerPanel::toggleMinimized()
{
    WorkspacePaneViewState state = screen_.pane().viewState();
    state.isInputMinimized = !state.isInputMinimized;
    state.isComposerExpanded = false;
    screen_.pane().setViewState(state);
    syncForm();
}

// Unlike the toggles, this also forgets the dragged height. A state already at the default is left
// alone, so no layout pass runs.
void ComposerPanel::resetToDefaultSize()
{
    WorkspacePaneViewState state = screen_.pane().viewState();
    if (!state.isComposerExpanded && !state.isInputMinimized && !state.composerBodyHeightOverride) {
        return;
    }
    state.isComposerExpanded = false;
    state.isInputMinimized = false;
    state.composerBodyHeightOverride.reset();
    screen_.pane().setViewState(state);
    syncForm();
}

// Only a minimized panel changes form here; an expanded or dragged size stays.
void ComposerPanel::revealAndFocus()
{
    WorkspacePaneViewState state = screen_.pane().viewState();
    if (state.isInputMinimized) {
        state.isInputMinimized = false;
        screen_.pane().setViewState(state);
        syncForm();
    }
    QPointer<ComposerTextEditor> editor(editor_);
    // The focus is set on the next turn of the event loop, once the present handler has returned.
    // The panel as context drops the call if it is destroyed first; the QPointer covers the
    // editor.
    QTimer::singleShot(0, this, [editor] {
        if (editor) {
            editor->setFocus(Qt::OtherFocusReason);
        }
    });
}

// An expanded panel goes back to its normal size on a tap; otherwise a tap minimizes or restores
// it.
void ComposerPanel::handleToolbarTap()
{
    const WorkspacePaneViewState& state = screen_.pane().viewState();
    if (state.isComposerExpanded && !state.isInputMinimized) {
        toggleExpanded();
    } else {
        toggleMinimized();
    }
}

void ComposerPanel::startResize(int globalY)
{
    const double panelHeight = height();
    const double bodyHeight = body_->isVisible() ? body_->height() : 0;
    // What is left of the panel without its body is the floor: 300 with a body of 250 gives 50. A
    // minimized panel has no body to take off, so its present height is the floor.
    const double minimum = bodyHeight > 0 ? std::max(0.0, panelHeight - bodyHeight) : panelHeight;
    const double metaHeight = metaRow_->sizeHint().height();
    // The maximum can't fall below the minimum, even with an available height of 0. A meta row of
    // 30 makes the collapse threshold 30 + 72 + 8 + 10 = 120.
    resize_ = ComposerResizeSession{
        .startHeight = panelHeight,
        .minimumHeight = minimum,
        .maximumHeight = std::max(minimum, double(availableHeight_)),
        .collapseThreshold = metaHeight + 72 + 8 + 10,
    };
    resizeStartY_ = globalY;
}

void ComposerPanel::continueResize(int globalY)
{
    if (!resize_) {
        return;
    }
    // The delta runs from the start of the drag, not from the last move, so errors of single moves
    // don't add up.
    const ComposerResizeSession::Result result = resize_->resultForDragDelta(globalY - resizeStartY_);
    WorkspacePaneViewState state = screen_.pane().viewState();
    state.isComposerExpanded = false;
    state.isInputMinimized = result.collapse;
    // Without a new body height the stored one stays, ready for when the panel is restored.
    if (result.bodyHeight) {
        state.composerBodyHeightOverride = result.bodyHeight;
    }
    screen_.pane().setViewState(state);
    syncForm();
}

void ComposerPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The badges carry explicit text colours, so they don't follow the panel's palette by
        // themselves. Setting them notifies the badges, not the panel, so this doesn't loop.
        syncBadgeColours();
    }
}

void ComposerPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    syncBadgeColours();
}

void ComposerPanel::syncBadgeColours()
{
    // The window's text colour is meant for window backgrounds; the badges sit on the panel and
    // read like the editor's text.
    for (QLabel* badge : {updatedBadge_, versionBadge_}) {
        QPalette badgePalette = badge->palette();
        badgePalette.setColor(QPalette::WindowText, palette().color(QPalette::Text));
        badge->setPalette(badgePalette);
    }
    // The saved badge is left out of the loop because its colour shows the save state. It is
    // redone here since the pending colour comes from the palette.
    syncSavedBadge();
}

bool ComposerPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The pane keeps the editor's focus state, which copyPrimary and the target menu command
        // read from it. The event itself still reaches the editor.
        screen_.pane().setComposerHasFocus(event->type() == QEvent::FocusIn);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillory
