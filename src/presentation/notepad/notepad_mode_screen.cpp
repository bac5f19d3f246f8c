#include "presentation/notepad/notepad_mode_screen.h"

#include "application/lists/conversation_list_controller.h"
#include "application/notepad/notepad_editor_session.h"
#include "application/notepad/notepad_mode_bridge.h"
#include "application/notepad/notepad_mode_controller.h"
#include "application/notepad/notepad_mode_parts.h"
#include "application/notepad/notepad_project_tab_group_organizer.h"
#include "application/notepad/notepad_tab_succession.h"
#include "application/notepad/notepad_task_bar_rows.h"
#include "application/notepad/notepad_visible_conversations.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/editor_prompt_lifecycle_operations.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/search/workspace_search_service.h"
#include "application/workspace/controls/initial_snippets_copy.h"
#include "application/workspace/controls/sidebar_controls_controller.h"
#include "application/workspace/controls/sidebar_project_picker_model.h"
#include "application/workspace/workspace_pane_actions.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "presentation/appearance/anchored_dropdown_menu.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/notepad/notepad_active_prompt_block.h"
#include "presentation/notepad/notepad_bottom_bar.h"
#include "presentation/notepad/notepad_conversation_editor.h"
#include "presentation/notepad/notepad_conversation_picker.h"
#include "presentation/notepad/notepad_drag_auto_scroller.h"
#include "presentation/notepad/notepad_empty_editor.h"
#include "presentation/notepad/notepad_left_task_bar.h"
#include "presentation/notepad/notepad_project_group.h"
#include "presentation/notepad/notepad_search_box.h"
#include "presentation/notepad/notepad_tab_strip_scroller.h"
#include "presentation/notepad/notepad_task_drag.h"
#include "presentation/notepad/notepad_task_list_model.h"
#include "presentation/notepad/notepad_task_tab.h"
#include "presentation/toast/show_app_toast.h"
#include "presentation/widgets/circular_progress_indicator.h"
#include "presentation/workspace/composer/prompt_target_menu.h"
#include "presentation/workspace/composer/show_prompt_copy_message.h"
#include "presentation/workspace/controls/conversation_status_filter_picker.h"
#include "presentation/workspace/timeline/dialog_reorder_menu.h"

#include <QApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory {
namespace {

QToolButton* compactButton(const QString& objectName, const QString& glyph, const QString& tooltip)
{
    auto* button = new QToolButton;
    if (!objectName.isEmpty()) {
        button->setObjectName(objectName);
    }
    button->setText(glyph);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setFixedSize(26, 26);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QColor groupColor(const QString& projectId, const QPalette& palette)
{
    const std::optional<quint32> color = NotepadProjectTabGroupOrganizer::paletteColorFor(projectId);
    return color ? QColor::fromRgba(*color) : palette.color(QPalette::PlaceholderText);
}

void logWarning(const QString& message, std::exception_ptr error)
{
    AppLogger::instance().warning(message, QStringLiteral("workspace"), LogDetails::object(), exceptionText(error));
}

} // namespace

NotepadModeScreen::NotepadModeScreen(WorkspaceScreenController& workspace, NotepadModeParts& parts,
                                     TaskMenuOpener showTaskContextMenu, QWidget* parent)
    : QWidget(parent)
    , workspace_(workspace)
    , parts_(parts)
    , showTaskContextMenu_(std::move(showTaskContextMenu))
    , searchRow_(new QWidget)
    , topBar_(new QWidget)
    , tabScroll_(new QScrollArea)
    , tabStrip_(new QWidget)
    , tabStripLayout_(new QHBoxLayout(tabStrip_))
    , newTaskButton_(
          compactButton(QStringLiteral("notepadTopNewTaskButton"), QStringLiteral("+"), QStringLiteral("New task")))
    , visibleTasksButton_(compactButton(QStringLiteral("notepadVisibleTasksButton"), QStringLiteral("▾"),
                                        QStringLiteral("All visible tasks")))
    , leftBar_(new NotepadLeftTaskBar)
    , editorArea_(new QStackedWidget)
    , emptyEditor_(new NotepadEmptyEditor)
    , loadingEditor_(new QWidget)
    , editor_(new NotepadConversationEditor(workspace))
    , bottomBar_(new NotepadBottomBar)
    , dragScroller_(new NotepadDragAutoScroller(workspace.timers(), this))
{
    setObjectName(QStringLiteral("notepadModeScreen"));

    topBar_->setObjectName(QStringLiteral("notepadTopTaskBar"));
    topBar_->setFixedHeight(30);
    topBar_->setAutoFillBackground(true);
    topBar_->setBackgroundRole(QPalette::AlternateBase);
    auto* topLayout = new QHBoxLayout(topBar_);
    topLayout->setContentsMargins(2, 2, 2, 0);
    topLayout->setSpacing(2);
    QToolButton* scrollLeft = compactButton({}, QStringLiteral("‹"), QStringLiteral("Scroll tabs left"));
    QToolButton* scrollRight = compactButton({}, QStringLiteral("›"), QStringLiteral("Scroll tabs right"));
    auto* scroller = new NotepadTabStripScroller(*tabScroll_);
    connect(scrollLeft, &QToolButton::clicked, scroller, [scroller] { scroller->scrollBy(-1); });
    connect(scrollRight, &QToolButton::clicked, scroller, [scroller] { scroller->scrollBy(1); });
    tabStrip_->setObjectName(QStringLiteral("notepadHorizontalTabs"));
    // The strip follows a dragged task between the groups too, for the scroll at its ends.
    tabStrip_->setAcceptDrops(true);
    tabStripLayout_->setContentsMargins(0, 0, 0, 0);
    tabStripLayout_->setSpacing(6);
    tabStripLayout_->addStretch(1);
    tabScroll_->setWidget(tabStrip_);
    tabScroll_->setWidgetResizable(true);
    tabScroll_->setFrameShape(QFrame::NoFrame);
    tabScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    topLayout->addWidget(scrollLeft);
    topLayout->addWidget(scrollRight);
    topLayout->addWidget(tabScroll_, 1);
    topLayout->addWidget(newTaskButton_);
    connect(newTaskButton_, &QToolButton::clicked, this, &NotepadModeScreen::createTask);
    topLayout->addWidget(visibleTasksButton_);
    connect(visibleTasksButton_, &QToolButton::clicked, this, &NotepadModeScreen::showConversationPicker);

    connect(emptyEditor_, &NotepadEmptyEditor::newTaskRequested, this, &NotepadModeScreen::createTask);

    loadingEditor_->setObjectName(QStringLiteral("notepadEditorLoading"));
    auto* loadingLayout = new QVBoxLayout(loadingEditor_);
    auto* spinner = new CircularProgressIndicator(24, 2.0);
    spinner->setAccessibleName(QStringLiteral("Loading"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);

    editorArea_->addWidget(emptyEditor_);
    editorArea_->addWidget(loadingEditor_);
    editorArea_->addWidget(editor_);

    searchRow_->setObjectName(QStringLiteral("notepadHorizontalSearchRow"));
    searchRow_->setAutoFillBackground(true);
    searchRow_->setBackgroundRole(QPalette::AlternateBase);
    auto* searchRowLayout = new QVBoxLayout(searchRow_);
    searchRowLayout->setContentsMargins(6, 4, 6, 4);
    searchRow_->hide();
    if (SearchQueries* queries = workspace_.searchQueries()) {
        searchBox_ = new NotepadSearchBox(*queries, workspace_.timers());
        searchBox_->hide();
        connect(searchBox_, &NotepadSearchBox::closeRequested, this, &NotepadModeScreen::toggleFullTextSearch);
        connect(searchBox_, &NotepadSearchBox::changed, this, &NotepadModeScreen::refresh);
    }

    leftBar_->model().setActions(NotepadTaskListModel::Actions{
        .draggable =
            [this](const QString& id) { return !isInteractionBlocked() && !movingConversationIds_.contains(id); },
        .canDrop = [this](const QString& id, const QString& projectId) { return canMoveTaskToProject(id, projectId); },
        .drop = [this](const QString& id, const QString& projectId,
                       const QString& label) { moveTaskToProject(id, projectId, label); },
    });
    connect(leftBar_, &NotepadLeftTaskBar::newTaskRequested, this, &NotepadModeScreen::createTask);
    connect(leftBar_, &NotepadLeftTaskBar::taskActivated, this,
            [this](const QString& id, const QString&) { selectConversation(id); });
    connect(leftBar_, &NotepadLeftTaskBar::groupToggled, this,
            [this](const QString& projectId) { parts_.controller().toggleProjectGroup(projectId); });
    connect(leftBar_, &NotepadLeftTaskBar::snippetActivated, this, &NotepadModeScreen::insertSearchSnippet);
    connect(leftBar_, &NotepadLeftTaskBar::taskDragStarted, this, &NotepadModeScreen::beginTaskDrag);
    connect(leftBar_, &NotepadLeftTaskBar::taskDragEnded, this, &NotepadModeScreen::endTaskDrag);
    connect(leftBar_, &NotepadLeftTaskBar::taskContextMenuRequested, this, [this](const QString& id, QPoint global) {
        if (showTaskContextMenu_) {
            showTaskContextMenu_(id, window()->mapFromGlobal(global), std::nullopt, false);
        }
    });
    leftBar_->hide();

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(leftBar_);
    middle->addWidget(editorArea_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(searchRow_);
    layout->addWidget(topBar_);
    layout->addLayout(middle, 1);
    layout->addWidget(bottomBar_);

    connect(bottomBar_, &NotepadBottomBar::toggleTaskBarRequested, this, [this] {
        if (!parts_.bridge().isTransitioning()) {
            parts_.controller().toggleTaskBarPlacement();
        }
    });
    connect(bottomBar_, &NotepadBottomBar::toggleSearchRequested, this, &NotepadModeScreen::toggleFullTextSearch);
    connect(bottomBar_, &NotepadBottomBar::newPromptRequested, this, &NotepadModeScreen::startNewPrompt);
    connect(bottomBar_, &NotepadBottomBar::exitRequested, this, &NotepadModeScreen::exit);
    connect(bottomBar_, &NotepadBottomBar::statusFilterChanged, this,
            [this](const ConversationStatusFilter& filter) { parts_.controller().setStatusFilter(filter); });
    connect(editor_, &NotepadConversationEditor::caretPositionChanged, this,
            [this](const NotepadCaretPosition& position) {
                if (position.line != caretLine_ || position.column != caretColumn_) {
                    caretLine_ = position.line;
                    caretColumn_ = position.column;
                    refreshBottomBar();
                }
            });
    // The session keeps the prompts of its task for the next switch to it.
    connect(editor_, &NotepadConversationEditor::dialogItemsChanged, this,
            [this](const QString& conversationId, const QList<DialogListItem>& items) {
                if (NotepadEditorSession* session = parts_.controller().editorSessionFor(conversationId)) {
                    session->updateDialogItems(items);
                }
            });

    ConversationEditorService& editor = workspace_.editor();
    connect(&editor, &ConversationEditorService::changed, this, &NotepadModeScreen::handleEditorChanged);
    // What is typed reaches the task's session at once, so that a switch back to the task shows it
    // before the service has loaded it again.
    connect(&editor.session().composer(), &ComposerTextController::changed, this,
            &NotepadModeScreen::syncSessionFromEditor);
    connect(&parts_.controller(), &NotepadModeController::changed, this, &NotepadModeScreen::refresh);
    connect(&parts_.bridge(), &NotepadModeBridge::changed, this, [this] {
        const bool wasTransitioning = lastTransitioning_;
        connect(&workspace_.quickSearch(), &WorkspaceQuickSearchService::changed, this,
                &NotepadModeScreen::handleQuickSearchChanged);
        quickSearchVisible_ = workspace_.quickSearch().isVisible();
        lastTransitioning_ = parts_.bridge().isTransitioning();
        if (wasTransitioning && !lastTransitioning_) {
            scheduleComposerFocus();
        }
        refresh();
    });
    connect(&parts_.tasks(), &ConversationListController::recordsChanged, this, [this] {
        if (!didReconcilePersistedTabs_ && !parts_.tasks().model().records().empty()) {
            didReconcilePersistedTabs_ = true;
            QTimer::singleShot(0, this, &NotepadModeScreen::reconcilePersistedTabs);
        }
        refresh();
    });
    connect(&workspace_.sidebarControls().projectPicker(), &SidebarProjectPickerModel::changed, this,
            &NotepadModeScreen::refresh);
    lastTransitioning_ = parts_.bridge().isTransitioning();

    lastEditorConversationId_ = editor.session().selectedConversationId();
    parts_.controller().prepareForEntry(lastEditorConversationId_);
    selectedConversationId_ = parts_.controller().preferredConversationIdForEntry();
    if (!selectedConversationId_) {
        selectedConversationId_ = lastEditorConversationId_;
    }
    parts_.tasks().showAllProjects();
    handleEditorChanged();
    refresh();
}

NotepadModeScreen::~NotepadModeScreen()
{
    qApp->removeEventFilter(this);
    dragScroller_->stop();
    if (reportedBarScope_) {
        // The bar goes with the screen; find-in-view is not told of it again until notepad returns.
        workspace_.quickSearch().clearNotepadBarScope(false);
    }
    disconnect(&workspace_.editor(), nullptr, this, nullptr);
    parts_.tasks().showProject(std::nullopt);
}

void NotepadModeScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleComposerFocus();
}

std::optional<QString> NotepadModeScreen::selectedConversationId() const
{
    return selectedConversationId_ ? selectedConversationId_ : workspace_.editor().session().selectedConversationId();
}

bool NotepadModeScreen::isInteractionBlocked() const
{
    return isNavigating_ || parts_.bridge().isTransitioning();
}

// --- Following the editor ---

void NotepadModeScreen::syncSessionFromEditor()
{
    ConversationEditorService& editor = workspace_.editor();
    if (const std::optional<EditorContext>& context = editor.session().context()) {
        parts_.controller().ensureEditorSession(context->conversationId, context->dialogId,
                                                editor.session().composer().value());
    }
}

void NotepadModeScreen::handleEditorChanged()
{
    syncSessionFromEditor();
    ConversationEditorService& editor = workspace_.editor();
    const std::optional<QString> selected = editor.session().selectedConversationId();
    if (selected != lastEditorConversationId_) {
        lastEditorConversationId_ = selected;
        selectedConversationId_ = selected;
        if (selected) {
            // A selection made elsewhere (history, a menu, a deletion) opens its tab.
            parts_.controller().openConversation(*selected);
        }
        refresh();
        return;
    }
    syncEditorArea();
}

void NotepadModeScreen::reconcilePersistedTabs()
{
    QSet<QString> existing;
    for (const ConversationListOrderRecord& record : parts_.tasks().model().records()) {
        existing.insert(record.id);
    }
    parts_.controller().retainOpenConversations(existing);
}

// --- Building ---

const ConversationListOrderRecord* NotepadModeScreen::recordFor(const QString& conversationId) const
{
    return recordsById_.value(conversationId, nullptr);
}

std::vector<NotepadProjectTabGroup> NotepadModeScreen::openTabGroups(bool everyProject, bool searched) const
{
    std::optional<QSet<QString>> hits;
    if (searched && isSearchMode() && searchBox_->service().hasSearched()) {
        hits.emplace();
        for (const DialogSearchResult& result : searchBox_->service().dialogResults()) {
            hits->insert(result.conversationId);
        }
    }
    std::vector<ConversationListOrderRecord> open;
    for (const QString& id : parts_.controller().state().openConversationIds) {
        const ConversationListOrderRecord* record = recordFor(id);
        if (record != nullptr && (!hits || hits->contains(id))) {
            open.push_back(*record);
        }
    }
    const std::vector<Project>& projects = workspace_.sidebarControls().projectPicker().projects();
    return NotepadProjectTabGroupOrganizer::group(open, everyProject, QList<Project>(projects.begin(), projects.end()));
}

QStringList NotepadModeScreen::flattened(const std::vector<NotepadProjectTabGroup>& groups) const
{
    QStringList ids;
    for (const NotepadProjectTabGroup& group : groups) {
        for (const ConversationListOrderRecord& record : group.records) {
            ids.append(record.id);
        }
    }
    return ids;
}

void NotepadModeScreen::refresh()
{
    recordsById_.clear();
    for (const ConversationListOrderRecord& record : parts_.tasks().model().records()) {
        recordsById_.insert(record.id, &record);
    }
    syncSearch();
    const bool left = parts_.controller().state().taskBarPlacement == NotepadTaskBarPlacement::left;
    topBar_->setVisible(!left);
    leftBar_->setVisible(left);
    if (left) {
        rebuildLeftBar();
    } else {
        rebuildTopBar();
    }
    syncEditorArea();
}

void NotepadModeScreen::rebuildTopBar()
{
    const bool blocked = isInteractionBlocked();
    const bool searching = isSearchMode();
    // While a task is dragged every project has a group, so it can be dropped on one without tabs.
    const std::vector<NotepadProjectTabGroup> groups = openTabGroups(draggedConversationId_.has_value(), true);
    const std::optional<QString> selected = selectedConversationId();
    // While searching every group shows its tabs.
    const auto isCollapsed = [this, searching](const QString& projectId) {
        return !searching && parts_.controller().isProjectGroupCollapsed(projectId);
    };

    QStringList visible;
    QString signature = QString::number(blocked) + QString::number(draggedConversationId_.has_value()) +
                        (selected ? *selected : QString()) + QChar(1);
    for (const NotepadProjectTabGroup& group : groups) {
        const bool collapsed = isCollapsed(group.projectId);
        signature += group.projectId + QChar(2) + group.label + QChar(2) + QString::number(collapsed);
        for (const ConversationListOrderRecord& record : group.records) {
            if (!collapsed) {
                visible.append(record.id);
            }
            signature += QChar(3) + record.id + QChar(4) + record.derivedTitle + QChar(4) + record.status +
                         QString::number(record.pinned) + QString::number(record.openDialogCount) +
                         QString::number(movingConversationIds_.contains(record.id));
        }
    }
    visibleIds_ = visible;
    WorkspaceQuickSearchNotepadBarScope scope;
    for (const NotepadProjectTabGroup& group : groups) {
        scope.entries.push_back({.id = group.projectId, .isProject = true, .text = group.label});
        if (!isCollapsed(group.projectId)) {
            for (const ConversationListOrderRecord& record : group.records) {
                scope.entries.push_back({.id = record.id, .isProject = false, .text = record.derivedTitle});
            }
        }
    }
    setBarScope(std::move(scope));
    newTaskButton_->setEnabled(!blocked);
    visibleTasksButton_->setEnabled(
        !visibleConversations(std::nullopt, workspace_.editor().session().projectFilter()).empty());
    if (signature == topBarSignature_) {
        return;
    }
    topBarSignature_ = signature;

    while (tabStripLayout_->count() > 1) {
        QLayoutItem* item = tabStripLayout_->takeAt(0);
        if (item->widget() != nullptr) {
            item->widget()->deleteLater();
            item->widget()->hide();
        }
        delete item;
    }
    int position = 0;
    for (const NotepadProjectTabGroup& group : groups) {
        const bool collapsed = isCollapsed(group.projectId);
        const QString projectId = group.projectId;
        const QString label = group.label;
        auto* groupView = new NotepadProjectGroup(
            projectId, label, int(group.records.size()), groupColor(projectId, palette()), collapsed,
            NotepadProjectGroup::Actions{
                .toggleCollapsed = [this, projectId] { parts_.controller().toggleProjectGroup(projectId); },
                .canDrop = [this, projectId](const QString& id) { return canMoveTaskToProject(id, projectId); },
                .drop = [this, projectId, label](const QString& id) { moveTaskToProject(id, projectId, label); },
                .contextMenu = blocked ? std::function<void(QPoint)>()
                                       : [this, projectId,
                                          label](QPoint global) { showProjectGroupMenu(projectId, label, global); },
            });
        if (!collapsed) {
            for (const ConversationListOrderRecord& record : group.records) {
                const QString id = record.id;
                NotepadTaskTab::Actions actions;
                actions.draggable = !blocked && !movingConversationIds_.contains(id);
                actions.dragStarted = [self = QPointer<NotepadModeScreen>(this), id] {
                    if (self) {
                        self->beginTaskDrag(id);
                    }
                };
                actions.dragEnded = [self = QPointer<NotepadModeScreen>(this)](bool accepted) {
                    if (self) {
                        self->endTaskDrag(accepted);
                    }
                };
                if (!blocked) {
                    actions.select = [this, id] { selectConversation(id); };
                    actions.close = [this, id] { closeConversationTab(id); };
                    actions.unpin = [this, id] { workspace_.togglePinned(id); };
                    actions.contextMenu = [this, id](QPoint global) {
                        if (showTaskContextMenu_) {
                            showTaskContextMenu_(id, window()->mapFromGlobal(global), std::nullopt, false);
                        }
                    };
                }
                groupView->addTab(new NotepadTaskTab(record, selected == id, std::move(actions)));
            }
        }
        tabStripLayout_->insertWidget(position++, groupView);
    }
}

void NotepadModeScreen::rebuildLeftBar()
{
    const bool searching = isSearchMode();
    const WorkspaceSearchService* search = searchBox_ != nullptr ? &searchBox_->service() : nullptr;
    const bool searchBusy = searching && (search->isSearchInProgress() || search->errorText().has_value());
    const std::vector<Project>& projectList = workspace_.sidebarControls().projectPicker().projects();
    const QList<Project> projects(projectList.begin(), projectList.end());

    std::vector<ConversationListOrderRecord> tasks;
    if (!searchBusy) {
        std::optional<std::vector<DialogSearchResult>> results;
        if (searching) {
            results = search->dialogResults();
        }
        tasks = visibleConversations(results, std::nullopt);
    }
    // Outside a search every project has a group, so a task can be dropped on any of them; a
    // search shows only the projects with hits, except while a task is dragged.
    const std::vector<NotepadProjectTabGroup> groups =
        NotepadProjectTabGroupOrganizer::group(tasks, !searching || draggedConversationId_.has_value(), projects);
    NotepadTaskBarSearchState searchState{.searchMode = searching};
    if (searching) {
        searchState.running = search->isSearchInProgress();
        searchState.error = search->errorText();
        searchState.completed = search->hasSearched();
        searchState.snippets = search->snippetResults();
    }
    std::vector<NotepadTaskBarRow> rows = NotepadTaskBarRows::build(
        groups, [this](const QString& projectId) { return parts_.controller().isProjectGroupCollapsed(projectId); },
        searchState);
    visibleIds_ = NotepadTaskBarRows::taskIds(rows);
    WorkspaceQuickSearchNotepadBarScope scope;
    for (const NotepadTaskBarRow& row : rows) {
        if (row.kind == NotepadTaskBarRow::Kind::group) {
            scope.entries.push_back({.id = row.projectId, .isProject = true, .text = row.text});
        } else if (row.kind == NotepadTaskBarRow::Kind::task && row.record) {
            scope.entries.push_back({.id = row.record->id, .isProject = false, .text = row.record->derivedTitle});
        }
    }
    setBarScope(std::move(scope));
    const std::optional<QString> selected = selectedConversationId();
    const bool blocked = isInteractionBlocked();
    leftBar_->show(std::move(rows), selected, blocked, !blocked && selected.has_value());
}

QHash<QString, QString> NotepadModeScreen::projectNames() const
{
    QHash<QString, QString> names;
    for (const Project& project : workspace_.sidebarControls().projectPicker().projects()) {
        names.insert(project.id, project.name);
    }
    return names;
}

std::vector<ConversationListOrderRecord>
NotepadModeScreen::visibleConversations(const std::optional<std::vector<DialogSearchResult>>& searchResults,
                                        const std::optional<QString>& projectId) const
{
    const QHash<QString, QString> names = projectNames();
    const WorkspaceSidebarViewState sidebar = parts_.bridge().sidebarViewState();
    const WorkspaceDrawerPreferences& drawer = workspace_.drawerPreferences();
    const NotepadVisibleConversations::Inputs inputs{
        .records = parts_.tasks().model().records(),
        .projectNamesById = names,
        .sidebar = sidebar,
        .showStatusSeparators = drawer.statusSeparatorVisibility,
        .showPrioritySeparators = drawer.prioritySeparatorVisibility,
        .statusFilter = parts_.controller().statusFilter(),
    };
    const std::vector<ConversationListOrderRecord> resolved =
        NotepadVisibleConversations::resolve(inputs, searchResults, projectId);
    const QList<ConversationListOrderRecord> recentFirst = parts_.controller().putRecentlyCreatedFirst(
        QList<ConversationListOrderRecord>(resolved.begin(), resolved.end()),
        [](const ConversationListOrderRecord& record) { return record.id; });
    return {recentFirst.begin(), recentFirst.end()};
}

void NotepadModeScreen::showConversationPicker()
{
    if (isInteractionBlocked() || !visibleTasksButton_->isVisible()) {
        return;
    }
    const std::vector<ConversationListOrderRecord> records =
        visibleConversations(std::nullopt, workspace_.editor().session().projectFilter());
    if (records.empty()) {
        return;
    }
    const QRect anchor(visibleTasksButton_->mapTo(window(), QPoint(0, 0)), visibleTasksButton_->size());
    QPointer<NotepadModeScreen> self(this);
    NotepadConversationPicker::show(this, anchor, records, workspace_.editor().session().selectedConversationId(),
                                    projectNames(), [self](const ConversationListOrderRecord& record) {
                                        if (self) {
                                            self->selectConversation(record.id);
                                        }
                                    });
}

void NotepadModeScreen::showProjectGroupMenu(const QString& projectId, const QString& label, QPoint globalPosition)
{
    if (isInteractionBlocked()) {
        return;
    }
    std::vector<AnchoredDropdownMenuEntry> entries;
    auto* closeAll = new QLabel(QStringLiteral("✕  Close all"));
    closeAll->setTextFormat(Qt::PlainText);
    entries.push_back({0, closeAll, QStringLiteral("notepadProjectGroupCloseAll-") + projectId});
    AnchoredDropdownSurface* menu =
        AnchoredDropdownMenu::show(this, QRect(window()->mapFromGlobal(globalPosition), QSize(0, 0)),
                                   label + QStringLiteral(" project group menu"), entries,
                                   {.alignEndToAnchor = false,
                                    .itemHeight = 34,
                                    .menuKey = QStringLiteral("notepadProjectGroupContextMenu-") + projectId,
                                    .menuWidth = 180});
    if (menu == nullptr) {
        return;
    }
    QPointer<NotepadModeScreen> self(this);
    connect(menu, &AnchoredDropdownSurface::finished, this, [self, projectId](const std::optional<QVariant>& picked) {
        if (picked && self) {
            self->closeProjectGroup(projectId);
        }
    });
}

bool NotepadModeScreen::isSearchMode() const
{
    return searchVisible_ && searchBox_ != nullptr && searchBox_->isSearchMode();
}

void NotepadModeScreen::syncSearch()
{
    if (searchBox_ == nullptr) {
        return;
    }
    const NotepadModeState& state = parts_.controller().state();
    const bool left = state.taskBarPlacement == NotepadTaskBarPlacement::left;
    // Above the tabs the search covers the open tabs and no snippet; on the left, every task and
    // the snippets. The service repeats an entered query when this changes what it covers.
    if (left) {
        searchBox_->service().configureScope(std::nullopt, true);
    } else {
        searchBox_->service().configureScope(state.openConversationIds, false);
    }
    QLayout* host = left ? &leftBar_->searchSlot() : searchRow_->layout();
    if (searchBox_->parentWidget() == nullptr || host->indexOf(searchBox_) < 0) {
        const bool hadFocus = searchBox_->fieldHasFocus();
        host->addWidget(searchBox_);
        if (hadFocus) {
            searchBox_->focusField();
        }
    }
    searchBox_->setPlacement(state.taskBarPlacement);
    searchBox_->setVisible(searchVisible_);
    searchRow_->setVisible(searchVisible_ && !left);
}

void NotepadModeScreen::setGlobalShortcutBindings(std::vector<WorkspaceShortcutBinding> bindings)
{
    emptyEditor_->setGlobalShortcutBindings(std::move(bindings));
}

bool NotepadModeScreen::isFullTextSearchVisible() const
{
    return searchVisible_;
}

void NotepadModeScreen::toggleFullTextSearch()
{
    if (isInteractionBlocked() || searchBox_ == nullptr) {
        return;
    }
    searchVisible_ = !searchVisible_;
    if (!searchVisible_) {
        searchBox_->service().clear();
    }
    refresh();
    if (searchVisible_) {
        searchBox_->focusField();
    } else {
        scheduleComposerFocus();
    }
}

void NotepadModeScreen::focusTaskSearch()
{
    if (isInteractionBlocked() || searchBox_ == nullptr) {
        return;
    }
    if (!searchVisible_) {
        toggleFullTextSearch();
        return;
    }
    searchBox_->focusField();
}

void NotepadModeScreen::insertSearchSnippet(const QString& snippetId)
{
    if (isInteractionBlocked() || !workspace_.editor().session().selectedConversationId()) {
        return;
    }
    workspace_.work().start(runInsertSnippet(snippetId));
}

QCoro::Task<> NotepadModeScreen::runInsertSnippet(QString snippetId)
{
    QPointer<NotepadModeScreen> self(this);
    QCoro::Task<> insert = workspace_.editor().prompts().insertSnippet(snippetId);
    co_await std::move(insert);
    if (!self.isNull()) {
        scheduleComposerFocus();
    }
}

void NotepadModeScreen::revealSelectedTask()
{
    const std::optional<QString> selected = selectedConversationId();
    if (!selected) {
        return;
    }
    if (!leftBar_->isHidden()) {
        leftBar_->revealTask(*selected);
    } else if (QWidget* tab = tabStrip_->findChild<QWidget*>(QStringLiteral("notepadHorizontalTask-") + *selected)) {
        tabScroll_->ensureWidgetVisible(tab, 40, 0);
    }
}

void NotepadModeScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // About a quarter of the window, within bounds that keep titles readable and the editor wide.
    leftBar_->setFixedWidth(std::clamp(int(width() * 0.24), 172, 252));
}

void NotepadModeScreen::syncEditorArea()
{
    ConversationEditorService& editor = workspace_.editor();
    const std::optional<QString> selected = selectedConversationId();
    const bool blocked = isInteractionBlocked();
    emptyEditor_->newTaskButton().setEnabled(!blocked);
    if (!selected) {
        emptyEditor_->showHints(parts_.bridge().exitLabel(), parts_.controller().state().taskBarPlacement);
        editorArea_->setCurrentWidget(emptyEditor_);
    } else {
        const std::optional<EditorContext>& context = editor.session().context();
        const bool live = !blocked && editor.session().selectedConversationId() == selected && context &&
                          context->conversationId == *selected;
        NotepadEditorSession* session = parts_.controller().editorSessionFor(*selected);
        if (!live && session == nullptr) {
            editorArea_->setCurrentWidget(loadingEditor_);
        } else {
            // Typing goes to the editor service's composer, which writes it; a task still loading
            // shows what its session remembers, read-only.
            NotepadConversationEditor::Target target{
                .conversationId = *selected,
                .composer = live ? &editor.session().composer() : &session->composerController(),
                .initialDialogItems = session != nullptr ? session->dialogItems() : QList<DialogListItem>(),
                .activeDialogId = !live && session != nullptr ? session->dialogId() : std::nullopt,
                .readOnly = !live,
            };
            const NotepadConversationEditor::Target& shown = editor_->target();
            if (shown.conversationId != target.conversationId || shown.composer != target.composer ||
                shown.readOnly != target.readOnly || shown.activeDialogId != target.activeDialogId) {
                editor_->showConversation(target);
            }
            editorArea_->setCurrentWidget(editor_);
        }
    }
    refreshBottomBar();
}

void NotepadModeScreen::refreshBottomBar()
{
    bottomBar_->show(NotepadBottomBar::State{
        .placement = parts_.controller().state().taskBarPlacement,
        .searchShown = searchVisible_,
        .hasSelectedTask = selectedConversationId().has_value(),
        .transitioning = parts_.bridge().isTransitioning(),
        .exitLabel = parts_.bridge().exitLabel(),
        .caretLine = caretLine_,
        .caretColumn = caretColumn_,
        .statusFilter = parts_.controller().statusFilter(),
    });
}

void NotepadModeScreen::scheduleComposerFocus()
{
    if (focusScheduled_) {
        return;
    }
    focusScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        focusScheduled_ = false;
        // Laid out by now: the selected task's tab or row can be brought into view.
        revealSelectedTask();
        focusComposer();
    });
}

void NotepadModeScreen::focusComposer()
{
    // The editor may still be loading the task or about to rebuild its prompt's block for the
    // editor service's composer; it keeps the request and applies it to the block it shows next.
    if (isVisible() && selectedConversationId()) {
        editor_->focusEditor();
    }
}

// --- Navigation ---

bool NotepadModeScreen::beginNavigation()
{
    if (isInteractionBlocked()) {
        return false;
    }
    isNavigating_ = true;
    refresh();
    return true;
}

void NotepadModeScreen::endNavigation()
{
    isNavigating_ = false;
    refresh();
}

void NotepadModeScreen::selectConversation(const QString& conversationId)
{
    if (const ConversationListOrderRecord* record = recordFor(conversationId)) {
        parts_.controller().expandProjectGroup(record->projectId);
    }
    if (!beginNavigation()) {
        return;
    }
    if (parts_.controller().editorSessionFor(conversationId) != nullptr) {
        selectedConversationId_ = conversationId;
    }
    workspace_.work().start(runSelect(conversationId));
}

QCoro::Task<> NotepadModeScreen::runSelect(QString conversationId)
{
    QPointer<NotepadModeScreen> self(this);
    const std::optional<QString> before = selectedConversationId_;
    ConversationEditorService& editor = workspace_.editor();
    try {
        if (editor.session().selectedConversationId() != conversationId) {
            QCoro::Task<> select = editor.selectConversation(ConversationId(conversationId));
            co_await std::move(select);
        }
        if (self.isNull()) {
            co_return;
        }
        selectedConversationId_ = conversationId;
        parts_.controller().openConversation(conversationId);
        scheduleComposerFocus();
    } catch (...) {
        if (self.isNull()) {
            co_return;
        }
        const std::optional<EditorContext>& context = editor.session().context();
        selectedConversationId_ = context ? std::optional<QString>(context->conversationId) : before;
        logWarning(QStringLiteral("notepad could not select the task"), std::current_exception());
    }
    endNavigation();
}

void NotepadModeScreen::closeConversationTab(const QString& conversationId)
{
    if (isInteractionBlocked()) {
        return;
    }
    const QStringList order = flattened(openTabGroups(false));
    if (!order.contains(conversationId)) {
        return;
    }
    const bool wasSelected = workspace_.editor().session().selectedConversationId() == conversationId;
    const std::optional<QString> successor =
        wasSelected ? NotepadTabSuccession::afterClosingTab(order, conversationId) : std::nullopt;
    if (!beginNavigation()) {
        return;
    }
    workspace_.work().start(runClose({conversationId}, successor, wasSelected && !successor));
}

void NotepadModeScreen::closeProjectGroup(const QString& projectId)
{
    if (isInteractionBlocked()) {
        return;
    }
    const std::vector<NotepadProjectTabGroup> groups = openTabGroups(false);
    QSet<QString> members;
    for (const NotepadProjectTabGroup& group : groups) {
        if (group.projectId == projectId) {
            for (const ConversationListOrderRecord& record : group.records) {
                members.insert(record.id);
            }
        }
    }
    if (members.isEmpty()) {
        return;
    }
    const std::optional<QString> editorSelected = workspace_.editor().session().selectedConversationId();
    const bool holdsSelected = editorSelected && members.contains(*editorSelected);
    const std::optional<QString> successor =
        holdsSelected ? NotepadTabSuccession::afterClosingGroup(flattened(groups), members) : std::nullopt;
    if (!beginNavigation()) {
        return;
    }
    workspace_.work().start(
        runClose(QStringList(members.begin(), members.end()), successor, holdsSelected && !successor));
}

QCoro::Task<> NotepadModeScreen::runClose(QStringList closing, std::optional<QString> successor, bool resetSelection)
{
    QPointer<NotepadModeScreen> self(this);
    ConversationEditorService& editor = workspace_.editor();
    try {
        if (successor) {
            QCoro::Task<> select = editor.selectConversation(ConversationId(*successor));
            co_await std::move(select);
            if (self.isNull()) {
                co_return;
            }
            selectedConversationId_ = successor;
            parts_.controller().openConversation(*successor);
        } else if (resetSelection) {
            QCoro::Task<> reset = editor.resetSelectedConversationView();
            co_await std::move(reset);
            if (self.isNull()) {
                co_return;
            }
            selectedConversationId_.reset();
        }
        parts_.controller().closeConversations(closing);
    } catch (...) {
        if (self.isNull()) {
            co_return;
        }
        logWarning(QStringLiteral("notepad could not close the tab"), std::current_exception());
    }
    endNavigation();
}

void NotepadModeScreen::createTask()
{
    if (!beginNavigation()) {
        return;
    }
    workspace_.work().start(runCreate());
}

QCoro::Task<> NotepadModeScreen::runCreate()
{
    QPointer<NotepadModeScreen> self(this);
    ConversationEditorService& editor = workspace_.editor();
    const QString projectId = editor.session().projectFilter().value_or(NotepadProjectTabGroupOrganizer::noProjectId());
    try {
        QCoro::Task<> create = editor.tasks().createConversation();
        co_await std::move(create);
        if (self.isNull()) {
            co_return;
        }
        if (const std::optional<QString> created = editor.session().selectedConversationId()) {
            parts_.controller().expandProjectGroup(projectId);
            selectedConversationId_ = created;
            lastEditorConversationId_ = created;
            parts_.controller().markConversationCreated(*created);
            scheduleComposerFocus();
        }
    } catch (...) {
        if (self.isNull()) {
            co_return;
        }
        logWarning(QStringLiteral("notepad could not create a task"), std::current_exception());
    }
    endNavigation();
}

void NotepadModeScreen::startNewPrompt()
{
    if (!workspace_.editor().session().selectedConversationId() || !beginNavigation()) {
        return;
    }
    workspace_.work().start(runNewPrompt());
}

QCoro::Task<> NotepadModeScreen::runNewPrompt()
{
    QPointer<NotepadModeScreen> self(this);
    try {
        QCoro::Task<> start = workspace_.editor().promptLifecycle().startNewDialogInSelectedConversation();
        co_await std::move(start);
        if (self.isNull()) {
            co_return;
        }
        scheduleComposerFocus();
    } catch (...) {
        if (self.isNull()) {
            co_return;
        }
        logWarning(QStringLiteral("notepad could not start a new prompt"), std::current_exception());
    }
    endNavigation();
}

void NotepadModeScreen::selectAdjacentConversation(int delta)
{
    // While a query is entered the bar lists hits, not the tasks the user walks through.
    if (isInteractionBlocked() || delta == 0 || isSearchMode()) {
        return;
    }
    const std::optional<QString> selected = workspace_.editor().session().selectedConversationId();
    if (!selected) {
        return;
    }
    const qsizetype index = visibleIds_.indexOf(*selected);
    if (index < 0 || index + delta < 0 || index + delta >= visibleIds_.size()) {
        return;
    }
    selectConversation(visibleIds_[index + delta]);
}

bool NotepadModeScreen::canMoveTaskToProject(const QString& conversationId, const QString& projectId) const
{
    const ConversationListOrderRecord* record = recordFor(conversationId);
    return record != nullptr && !isInteractionBlocked() && record->projectId != projectId &&
           !movingConversationIds_.contains(conversationId);
}

void NotepadModeScreen::moveTaskToProject(const QString& conversationId, const QString& projectId,
                                          const QString& projectLabel)
{
    if (!canMoveTaskToProject(conversationId, projectId)) {
        return;
    }
    movingConversationIds_.insert(conversationId);
    parts_.controller().expandProjectGroup(projectId);
    refresh();
    workspace_.work().start(runMove(conversationId, projectId, projectLabel));
}

QCoro::Task<> NotepadModeScreen::runMove(QString conversationId, QString projectId, QString projectLabel)
{
    QPointer<NotepadModeScreen> self(this);
    ConversationEditorService& editor = workspace_.editor();
    const bool wasActive = editor.session().selectedConversationId() == conversationId;
    try {
        QCoro::Task<> move =
            editor.tasks().moveConversationToProject(ConversationId(conversationId), ProjectId(projectId), wasActive);
        co_await std::move(move);
        if (!self.isNull() && wasActive) {
            if (editor.session().projectFilter()) {
                editor.session().setProjectFilter(projectId);
            }
            scheduleComposerFocus();
        }
    } catch (...) {
        if (!self.isNull()) {
            const QString message = QStringLiteral("Could not move the task to ") + projectLabel + QLatin1Char('.');
            logWarning(message, std::current_exception());
            showAppToast(this, message, AppToastTone::error);
        }
    }
    if (!self.isNull()) {
        movingConversationIds_.remove(conversationId);
        if (draggedConversationId_ == conversationId) {
            draggedConversationId_.reset();
        }
        refresh();
    }
}

void NotepadModeScreen::exit()
{
    if (isInteractionBlocked()) {
        return;
    }
    workspace_.work().start(parts_.bridge().leave());
}

} // namespace quillory

namespace quillory {

std::optional<QRect> NotepadModeScreen::taskAnchorRect(const QString& conversationId) const
{
    if (!leftBar_->isHidden()) {
        const std::optional<QRect> row = leftBar_->taskRowGlobalRect(conversationId);
        if (!row) {
            return std::nullopt;
        }
        return QRect(window()->mapFromGlobal(row->topLeft()), row->size());
    }
    // A rebuilt strip hides the tabs it replaces until they are deleted.
    for (QWidget* tab : tabStrip_->findChildren<QWidget*>(QStringLiteral("notepadHorizontalTask-") + conversationId)) {
        const QRect onStrip(tab->mapTo(tabScroll_->viewport(), QPoint(0, 0)), tab->size());
        if (tab->isVisible() && tabScroll_->viewport()->rect().intersects(onStrip)) {
            return QRect(tab->mapTo(window(), QPoint(0, 0)), tab->size());
        }
    }
    return std::nullopt;
}

void NotepadModeScreen::invokeConversationShortcut(NotepadConversationShortcutAction action)
{
    if (isInteractionBlocked() || !showTaskContextMenu_) {
        return;
    }
    const std::optional<QString> selected = workspace_.editor().session().selectedConversationId();
    const ConversationListOrderRecord* record = selected ? recordFor(*selected) : nullptr;
    if (record == nullptr) {
        return;
    }
    std::optional<QRect> anchor = taskAnchorRect(*selected);
    if (!anchor && editorArea_->currentWidget() == editor_) {
        if (const std::optional<QRect> prompt = editor_->activePromptAnchorRect()) {
            anchor = QRect(window()->mapFromGlobal(prompt->topLeft()), prompt->size());
        }
    }
    // Without the task or its prompt on screen there is nothing for the menu to stand at.
    if (!anchor) {
        return;
    }
    const QPoint bottomLeft(anchor->left(), anchor->top() + anchor->height());
    const QPoint bottomRight(anchor->left() + anchor->width(), anchor->top() + anchor->height());
    switch (action) {
    case NotepadConversationShortcutAction::openMenu:
        showTaskContextMenu_(*selected, bottomLeft, std::nullopt, false);
        return;
    case NotepadConversationShortcutAction::openMarkPromptsOrStatusMenu:
        showTaskContextMenu_(
            *selected, bottomRight,
            record->dialogCount < 1 ? ConversationSubmenu::taskStatus : ConversationSubmenu::markAllPrompts, true);
        return;
    case NotepadConversationShortcutAction::openStatusMenu:
        showTaskContextMenu_(*selected, bottomRight, ConversationSubmenu::taskStatus, true);
        return;
    case NotepadConversationShortcutAction::openPriorityMenu:
        showTaskContextMenu_(*selected, bottomRight, ConversationSubmenu::priority, true);
        return;
    }
}

void NotepadModeScreen::invokePromptShortcut(NotepadPromptShortcutAction action)
{
    if (isInteractionBlocked() || editorArea_->currentWidget() != editor_ || editor_->target().readOnly) {
        return;
    }
    // Only the prompt the editor shows open, and only while the editor service edits that same
    // prompt: its composer is the text these act on.
    const std::optional<QString>& active = editor_->activeDialogId();
    const std::optional<EditorContext>& context = workspace_.editor().session().context();
    if (!active || !context || context->dialogId != *active) {
        return;
    }
    WorkspacePaneActions* actions = workspace_.paneActions();
    const std::optional<QRect> anchor = editor_->activePromptAnchorRect();
    switch (action) {
    case NotepadPromptShortcutAction::copyPrimary:
        if (actions != nullptr) {
            workspace_.work().start(runCopy(actions->copyComposer(actions->promptTarget(), false)));
        }
        return;
    case NotepadPromptShortcutAction::openCopyTargetMenu: {
        if (actions == nullptr || !anchor) {
            return;
        }
        QPointer<NotepadModeScreen> self(this);
        PromptTargetMenu::show(this, QRect(window()->mapFromGlobal(anchor->topLeft()), anchor->size()),
                               actions->promptTarget(), [self](PromptTarget target) {
                                   WorkspacePaneActions* chosen = self ? self->workspace_.paneActions() : nullptr;
                                   if (chosen != nullptr) {
                                       // A target chosen in the menu starts the Codex Web cycle over.
                                       self->workspace_.work().start(
                                           self->runCopy(chosen->copyComposer(normalizedTarget(target), true)));
                                   }
                               });
        return;
    }
    case NotepadPromptShortcutAction::saveVersion:
        workspace_.work().start([](QPointer<NotepadModeScreen> self) -> QCoro::Task<> {
            QCoro::Task<> saving = self->workspace_.editor().promptLifecycle().saveVersion();
            co_await std::move(saving);
            if (self) {
                self->scheduleComposerFocus();
            }
        }(this));
        return;
    case NotepadPromptShortcutAction::openReorderMenu:
        if (anchor) {
            showReorderMenu(*active, *anchor);
        }
        return;
    }
}

QCoro::Task<> NotepadModeScreen::runCopy(QCoro::Task<std::optional<PromptCopyMessage>> copying)
{
    QPointer<NotepadModeScreen> self(this);
    const std::optional<PromptCopyMessage> message = co_await std::move(copying);
    if (self) {
        showPromptCopyMessage(self, message);
        self->scheduleComposerFocus();
    }
}

void NotepadModeScreen::showReorderMenu(const QString& dialogId, const QRect& globalAnchor)
{
    const std::optional<QString> selected = workspace_.editor().session().selectedConversationId();
    NotepadEditorSession* session = selected ? parts_.controller().editorSessionFor(*selected) : nullptr;
    if (session == nullptr) {
        return;
    }
    const QList<DialogListItem>& prompts = session->dialogItems();
    qsizetype index = -1;
    for (qsizetype row = 0; row < prompts.size(); ++row) {
        if (prompts[row].dialog.id == dialogId) {
            index = row;
        }
    }
    // A prompt no longer in its task's list is not moved.
    if (index < 0) {
        return;
    }
    auto* menu = new DialogReorderMenu(index > 0, index < prompts.size() - 1, true, this);
    QPointer<NotepadModeScreen> self(this);
    connect(menu, &DialogReorderMenu::chosen, this, [self, dialogId](DialogReorderMenu::Action action) {
        if (!self) {
            return;
        }
        EditorPromptOperations& prompts = self->workspace_.editor().prompts();
        self->workspace_.work().start(action == DialogReorderMenu::Action::moveUp
                                          ? prompts.moveDialogUp(DialogId(dialogId))
                                          : prompts.moveDialogDown(DialogId(dialogId)));
        self->scheduleComposerFocus();
    });
    const QWidget* top = window();
    menu->popup(globalAnchor, QRect(top->mapToGlobal(QPoint(0, 0)), top->size()));
}

void NotepadModeScreen::copyInitialSnippets()
{
    if (InitialSnippetsCopy* initialSnippets = workspace_.sidebarControls().initialSnippets()) {
        workspace_.work().start(runCopy(initialSnippets->copy()));
    }
}

bool NotepadModeScreen::canOpenStatusFilter() const
{
    return parts_.controller().state().taskBarPlacement == NotepadTaskBarPlacement::left;
}

void NotepadModeScreen::toggleStatusFilterMenu()
{
    if (canOpenStatusFilter()) {
        bottomBar_->statusFilterPicker().toggleMenu();
    }
}

} // namespace quillory

namespace quillory {

void NotepadModeScreen::beginTaskDrag(const QString& conversationId)
{
    draggedConversationId_ = conversationId;
    // The pointer's moves reach whichever group or tab is under it: all are watched meanwhile.
    qApp->installEventFilter(this);
    refresh();
}

void NotepadModeScreen::endTaskDrag(bool accepted)
{
    qApp->removeEventFilter(this);
    dragScroller_->stop();
    // A drop that was taken starts a move, which lets the dragged task go when it ends; one taken
    // by anything else, or a move already over, lets it go now.
    if (draggedConversationId_ && (!accepted || !movingConversationIds_.contains(*draggedConversationId_))) {
        draggedConversationId_.reset();
        refresh();
    }
}

bool NotepadModeScreen::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (draggedConversationId_ && type == QEvent::DragLeave && watched->isWidgetType()) {
        // The pointer went where nothing takes drops (or out of the window): no move would come
        // to say it left the edge zone, so the scroll stops here; the next move resumes it.
        dragScroller_->stop();
    }
    if (draggedConversationId_ && (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) &&
        watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        auto* drag = static_cast<QDropEvent*>(event);
        if (type != QEvent::Drop) {
            const QPoint pointer = widget->mapToGlobal(drag->position().toPoint());
            if (parts_.controller().state().taskBarPlacement == NotepadTaskBarPlacement::left) {
                dragScroller_->update(&leftBar_->list(), Qt::Vertical, pointer);
            } else {
                dragScroller_->update(tabScroll_, Qt::Horizontal, pointer);
            }
        }
        // Between the groups the strip takes the drag's moves (for the scroll) but no drop.
        if (widget == tabStrip_ && notepad_task_drag::conversationIdOf(drag->mimeData())) {
            if (type == QEvent::DragEnter) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillory

namespace quillory {

void NotepadModeScreen::setBarScope(WorkspaceQuickSearchNotepadBarScope scope)
{
    barScope_ = std::move(scope);
    if (!quickSearchVisible_ || barReportScheduled_ ||
        (reportedBarScope_ && reportedBarScope_->hasSameSignatureAs(barScope_))) {
        return;
    }
    // Told after the build, so that a build replaced by the next one in the same turn is not.
    barReportScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        barReportScheduled_ = false;
        if (!quickSearchVisible_ || (reportedBarScope_ && reportedBarScope_->hasSameSignatureAs(barScope_))) {
            return;
        }
        reportedBarScope_ = barScope_;
        workspace_.quickSearch().updateNotepadBarScope(barScope_);
    });
}

void NotepadModeScreen::handleQuickSearchChanged()
{
    WorkspaceQuickSearchService& quickSearch = workspace_.quickSearch();
    if (quickSearch.isVisible() != quickSearchVisible_) {
        quickSearchVisible_ = quickSearch.isVisible();
        if (!quickSearchVisible_) {
            // Shown again, the search is told the bar anew.
            reportedBarScope_.reset();
            revealedBarMatchKey_.clear();
            quickSearch.clearNotepadBarScope();
            return;
        }
        setBarScope(barScope_);
    }
    revealBarMatch();
}

void NotepadModeScreen::revealBarMatch()
{
    const std::optional<WorkspaceQuickSearchMatch> match = workspace_.quickSearch().currentMatch();
    const bool onTask = match && match->target == WorkspaceQuickSearchTarget::notepadTaskTitle;
    const bool onProject = match && match->target == WorkspaceQuickSearchTarget::notepadProjectName;
    if (!onTask && !onProject) {
        revealedBarMatchKey_.clear();
        return;
    }
    const QString key = match->entryId + QLatin1Char(':') + QString::number(match->start) + QLatin1Char(':') +
                        QString::number(match->end);
    if (key == revealedBarMatchKey_) {
        return;
    }
    revealedBarMatchKey_ = key;
    const QString prefix = onTask ? WorkspaceQuickSearchService::notepadTaskTitleEntryId(QString())
                                  : WorkspaceQuickSearchService::notepadProjectNameEntryId(QString());
    const QString id = match->entryId.mid(prefix.size());
    if (!leftBar_->isHidden()) {
        if (onTask) {
            leftBar_->revealTask(id);
        } else {
            leftBar_->revealProjectGroup(id);
        }
        return;
    }
    const QString name =
        (onTask ? QStringLiteral("notepadHorizontalTask-") : QStringLiteral("notepadHorizontalProjectGroup-")) + id;
    for (QWidget* widget : tabStrip_->findChildren<QWidget*>(name)) {
        if (widget->isVisible()) {
            tabScroll_->ensureWidgetVisible(widget, 40, 0);
            return;
        }
    }
}

} // namespace quillory
