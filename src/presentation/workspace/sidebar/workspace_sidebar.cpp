/*
 * Puts together the workspace's sidebar, a column of header, divider, stacked pages and footer,
 * and connects it to the screen's controllers. Controllers report changes by signals, which pick
 * the page to show, rebuild the row layout or move the header, while clicks and commands go back
 * to the controllers. There is a single header widget with two hosts: a scroll area inside the
 * column when pinned, and an overlay above the lists when not. In the overlay its position is
 * derived from the visible list's scroll offset, so whatever changes the offset, the page, the
 * width or the header's height has to lead to placeScrollingHeader. A restored scroll offset is
 * kept aside until the task model has rows.
 */
#include "presentation/workspace/sidebar/workspace_sidebar.h"

#include "presentation/menus/date_group_bulk_menu.h"

#include "application/search/sidebar_quick_search_scope_reporter.h"
#include "application/search/sidebar_search_results_controller.h"
#include "application/search/tag_search_sheet_controller.h"
#include "application/services/search/workspace_search_service.h"
#include "application/workspace/controls/sidebar_controls_controller.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/sidebar_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "presentation/appearance/anchored_dropdown_menu.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/appearance/palette_style_sheet.h"
#include "presentation/shared/quillory_header_icon.h"
#include "presentation/workspace/controls/conversation_status_filter_picker.h"
#include "presentation/workspace/controls/sidebar_header.h"
#include "presentation/workspace/controls/sidebar_project_picker.h"
#include "presentation/workspace/controls/sidebar_quick_action_row.h"
#include "presentation/workspace/controls/workspace_full_text_search_field.h"
#include "presentation/workspace/layout/workspace_main_layout.h"
#include "presentation/workspace/search/quick_search_view_refresher.h"
#include "presentation/workspace/search/tag_search_sheet.h"
#include "presentation/workspace/sidebar/sidebar_pull_to_sync.h"
#include "presentation/workspace/sidebar/sidebar_search_results_list.h"
#include "presentation/workspace/sidebar/sidebar_search_results_section.h"
#include "presentation/workspace/sidebar/sidebar_task_list_empty_state.h"
#include "presentation/workspace/sidebar/sidebar_task_list_revealer.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillory {
namespace {

// The icon, the name and the button that opens the navigation drawer (settings, backups, updates),
// which is otherwise reached only through its shortcut.
QWidget* buildTitleRow(QToolButton* navigationButton)
{
    auto* titleRow = new QWidget;
    auto* row = new QHBoxLayout(titleRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* icon = new QuilloryHeaderIcon(28);
    icon->setObjectName(QStringLiteral("workspaceSidebarHeaderIcon"));
    auto* title = new QLabel(QStringLiteral("Quillory"));
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    title->setFont(font);
    row->addWidget(icon);
    // The stretch gives the title the spare width, which keeps the buttons after it at the right
    // edge.
    row->addWidget(title, 1);
    // Adding the button here makes titleRow its parent widget. setSyncNowButton finds this layout
    // through that parent, so the button has to stay directly in this row.
    row->addWidget(navigationButton);
    return titleRow;
}

} // namespace

// Without a results controller searchResults_ is a bare QWidget, the cast yields null and
// resultsSection_ stays null, which is why its uses test it first. The cast reads searchResults_,
// so that member has to be initialized before resultsSection_. The pages are created without a
// parent and get one when they are added to listArea_.
WorkspaceSidebar::WorkspaceSidebar(WorkspaceScreenController& screen, QWidget* parent)
    : AppPanelSurface(parent)
    , screen_(screen)
    , listArea_(new QStackedWidget)
    , list_(new SidebarTaskListView(screen.taskList().model()))
    , empty_(new SidebarTaskListEmptyState)
    , searchResults_(screen.searchResults() != nullptr
                         ? static_cast<QWidget*>(new SidebarSearchResultsSection(screen, *screen.searchResults()))
                         : new QWidget)
    , resultsSection_(qobject_cast<SidebarSearchResultsSection*>(searchResults_))
{
    setObjectName(QStringLiteral("sidebar-pane"));
    // Has to exist before the first syncRowLayout call further down, which uses it without a null
    // check.
    scopeReporter_ = new SidebarQuickSearchScopeReporter(screen.taskList(), screen.quickSearch(), this);
    // Two callbacks of different cost: the first measures the rows again, for highlights that can
    // change a tile's height, and the second only repaints the viewport and leaves the extents
    // alone.
    new QuickSearchViewRefresher(
        screen.quickSearch(), [this] { list_->remeasure(); }, [this] { list_->viewport()->update(); }, this);
    searchResults_->setObjectName(QStringLiteral("workspaceSidebarSearchResults"));
    // The narrow layout has no room to keep its sync button in reach while scrolled; pulling the
    // list down syncs there instead. The wide layout keeps the list's drags for tasks.
    pullToSync_ = new SidebarPullToSync(
        *list_,
        [this] {
            // The parent is looked up on each call, so a change between wide and narrow needs no
            // new wiring. Under a parent that is not a WorkspaceMainLayout the answer is no.
            auto* layout = qobject_cast<WorkspaceMainLayout*>(parentWidget());
            return layout != nullptr && !layout->isWide();
        },
        this);
    connect(pullToSync_, &SidebarPullToSync::syncRequested, this, &WorkspaceSidebar::syncRequested);
    // Used twice: the divider of the pinned column, and a second one that travels with the header
    // in the overlay.
    const auto makeDivider = [] {
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setFixedHeight(1);
        PaletteStyleSheet::apply(divider, QStringLiteral("color: palette(mid);"));
        return divider;
    };
    divider_ = makeDivider();

    listArea_->addWidget(list_);
    listArea_->addWidget(empty_);
    connect(empty_, &SidebarTaskListEmptyState::retryRequested, this, [this] { screen_.taskList().retryLoad(); });
    listArea_->addWidget(searchResults_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column_ = column;
    // A sidebar lower than kCrampedHeight scrolls its header on its own, sharing the height with
    // the list; a taller one keeps the header at its natural height.
    headerScroll_ = new QScrollArea;
    headerScroll_->setObjectName(QStringLiteral("workspaceSidebarHeaderScroll"));
    headerScroll_->setFrameShape(QFrame::NoFrame);
    headerScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    headerScroll_->setWidgetResizable(true);
    headerScroll_->viewport()->setAutoFillBackground(false);
    // buildHeader also sets header_ and navigationButton_, so the lines below that touch header_
    // depend on this call.
    headerScroll_->setWidget(buildHeader());
    // QScrollArea::setWidget switches the widget's background filling on, so turning it off only
    // works after that call.
    header_->setAutoFillBackground(false);
    header_->installEventFilter(this);
    column->addWidget(headerScroll_);
    column->addWidget(divider_);
    column->addWidget(listArea_, 1);
    column->addWidget(buildFooter());

    // Unpinned, the header and its divider lie over the top of the list area, outside the layout.
    scrollingHeader_ = new QWidget(this);
    scrollingHeader_->setObjectName(QStringLiteral("workspaceSidebarUnpinnedScrollView"));
    auto* scrollingColumn = new QVBoxLayout(scrollingHeader_);
    scrollingColumn->setContentsMargins(0, 0, 0, 0);
    scrollingColumn->setSpacing(0);
    scrollingColumn->addWidget(makeDivider());
    scrollingHeader_->installEventFilter(this);
    scrollingHeader_->hide();
    // Both lists are connected once, whichever page is showing. placeScrollingHeader asks for the
    // current list itself, so a signal from the hidden one does no harm to the position.
    ExactExtentItemView* lists[] = {list_, resultsSection_ != nullptr ? resultsSection_->list() : nullptr};
    for (ExactExtentItemView* view : lists) {
        if (view != nullptr) {
            connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this,
                    &WorkspaceSidebar::placeScrollingHeader);
        }
    }
    connect(listArea_, &QStackedWidget::currentChanged, this, &WorkspaceSidebar::placeScrollingHeader);
    if (resultsSection_ != nullptr) {
        connect(resultsSection_, &SidebarSearchResultsSection::pageChanged, this,
                &WorkspaceSidebar::placeScrollingHeader);
    }
    // The keyboard going into a header scrolled out of sight (the search shortcut, Tab) brings
    // the control it lands on back into view.
    focusFollower_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Only focus landing inside the unpinned overlay matters. A pinned header does not move
        // with the list.
        if (headerPinned_ || now == nullptr || !scrollingHeader_->isAncestorOf(now)) {
            return;
        }
        ExactExtentItemView* list = scrollingList();
        if (list == nullptr) {
            return;
        }
        // The whole control the keyboard went into (the search field, not the text box in it).
        QWidget* control = now;
        // Climbs until the parent is the header or the overlay, so control ends as a direct child
        // of one of them. If the header itself took the focus, the loop stops at once and top is
        // 0.
        while (control->parentWidget() != nullptr && control->parentWidget() != header_ &&
               control->parentWidget() != scrollingHeader_) {
            control = control->parentWidget();
        }
        // Positions inside the overlay and scroll offsets share one scale, because the overlay
        // moves up by the offset. With a control at 90 and the list at 140, the control starts 50
        // px above the edge, and scrolling to 90 puts it exactly at the top. With the list at 60
        // it already starts at 30, and nothing moves.
        const int top = control->mapTo(scrollingHeader_, QPoint(0, 0)).y();
        if (top < list->scrollOffset()) {
            list->verticalScrollBar()->setValue(top);
        }
    });

    SidebarTaskListController& taskList = screen_.taskList();
    // Each change of the list is also the chance for a restored offset that has been waiting for
    // rows.
    connect(&taskList, &SidebarTaskListController::listChanged, this, [this] {
        syncListArea();
        applyPendingOffset();
    });
    connect(&screen_, &WorkspaceScreenController::changed, this, &WorkspaceSidebar::syncRowLayout);
    connect(&screen_, &WorkspaceScreenController::changed, this, &WorkspaceSidebar::syncHeaderPinning);
    connect(list_, &SidebarTaskListView::conversationClicked, &screen_, &WorkspaceScreenController::openConversation);
    connect(list_, &SidebarTaskListView::pinClicked, &screen_, &WorkspaceScreenController::togglePinned);
    connect(list_, &SidebarTaskListView::backgroundClicked, this, &WorkspaceSidebar::tapBackground);
    connect(list_, &SidebarTaskListView::statusSeparatorClicked, &taskList,
            &SidebarTaskListController::toggleStatusGroup);
    connect(list_, &SidebarTaskListView::doneDaySeparatorClicked, &taskList,
            &SidebarTaskListController::toggleDoneDayGroup);

    SidebarController& handle = screen_.sidebar();
    connect(&handle, &SidebarController::captureRequested, this, [this, &handle] {
        // A restore still waiting for its list keeps its offset.
        handle.setConversationListOffset(hasPendingOffset_ ? pendingOffset_ : list_->scrollOffset());
    });
    connect(&handle, &SidebarController::viewStateRestored, this, [this, &handle] {
        // The offset counts pixels of rows, so the rows need the restored layout, badges included,
        // before the offset is applied.
        syncRowLayout();
        // A restored offset of 0 leaves nothing pending, and it also cancels a wait left by an
        // earlier restore.
        hasPendingOffset_ = handle.conversationListOffset() > 0;
        pendingOffset_ = handle.conversationListOffset();
        applyPendingOffset();
    });
    syncRowLayout();
    syncListArea();
    connectControls();
    // Switching to the overlay moves header_ between its hosts, sets extents on the lists and
    // margins on the column, so all of these have to be built by now.
    syncHeaderPinning();
}

WorkspaceSidebar::~WorkspaceSidebar()
{
    // The application outlives the sidebar, and its children hand their focus on as they go.
    disconnect(focusFollower_);
}

void WorkspaceSidebar::tapBackground()
{
    screen_.work().start(screen_.tapSidebarBackground());
}

void WorkspaceSidebar::mousePressEvent(QMouseEvent* event)
{
    // An ignored press would pass on to the parent widget, and the release that makes it a tap
    // would then not arrive here.
    event->accept();
}

void WorkspaceSidebar::mouseReleaseEvent(QMouseEvent* event)
{
    // Controls take their own clicks; one that reaches the sidebar landed on its empty space.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // A left press that is dragged off the sidebar before the release does not reach this
        // call.
        tapBackground();
    }
    event->accept();
}

// Besides returning the header, this fills navigationButton_ and header_. It runs once, from the
// constructor, before setSyncNowButton or the event filter can need them.
QWidget* WorkspaceSidebar::buildHeader()
{
    auto* navigation = new QToolButton;
    navigation->setObjectName(QStringLiteral("workspaceSidebarOpenNavigationButton"));
    navigation->setText(QStringLiteral("\u2630"));
    navigation->setToolTip(QStringLiteral("Open navigation"));
    navigation->setAccessibleName(QStringLiteral("Open navigation"));
    navigation->setAutoRaise(true);
    navigation->setCursor(Qt::PointingHandCursor);
    connect(navigation, &QToolButton::clicked, this, &WorkspaceSidebar::navigationRequested);
    navigationButton_ = navigation;
    header_ = new SidebarHeader(screen_, buildTitleRow(navigation));
    connect(header_, &SidebarHeader::createProjectRequested, this, &WorkspaceSidebar::createProjectRequested);
    connect(header_, &SidebarHeader::tagSearchRequested, this, &WorkspaceSidebar::openTagSearch);
    return header_;
}

// Puts the button directly left of the navigation button and makes it a child of the title row. It
// needs a finished constructor, since it goes through navigationButton_.
void WorkspaceSidebar::setSyncNowButton(QWidget* button)
{
    auto* row = qobject_cast<QHBoxLayout*>(navigationButton_->parentWidget()->layout());
    row->insertWidget(row->indexOf(navigationButton_), button);
}

// Sets newTaskButton_, which connectControls uses, so the footer has to be built before that call.
QWidget* WorkspaceSidebar::buildFooter()
{
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("workspaceSidebarFooter"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(12, 8, 12, 12);
    newTaskButton_ = new QPushButton(QStringLiteral("New task"));
    newTaskButton_->setObjectName(QStringLiteral("workspaceSidebarNewTaskButton"));
    newTaskButton_->setDefault(false);
    newTaskButton_->setMinimumHeight(36);
    newTaskButton_->setCursor(Qt::PointingHandCursor);
    PaletteStyleSheet::apply(newTaskButton_,
                             QStringLiteral("QPushButton { background: palette(highlight); color: "
                                            "palette(highlighted-text); border: none; border-radius: 10px; "
                                            "font-weight: 600; }"));
    row->addWidget(newTaskButton_);
    return footer;
}

void WorkspaceSidebar::connectControls()
{
    SidebarControlsController& controls = screen_.sidebarControls();
    WorkspaceWork& work = screen_.work();
    // The lambda holds references to both objects, so the screen and its controllers have to
    // outlive the sidebar. The connection itself ends with the sidebar, its context object.
    connect(newTaskButton_, &QPushButton::clicked, this, [&controls, &work] { work.start(controls.createNewTask()); });
    connect(&screen_.sidebar(), &SidebarController::commandRequested, this, &WorkspaceSidebar::handleCommand);
    connect(list_, &SidebarTaskListView::secondaryPressed, this, &WorkspaceSidebar::handleSecondaryPress);
    // After a new task the keyboard goes back to the list, where the workspace's shortcuts answer.
    connect(&controls, &SidebarControlsController::mainFocusRestoreRequested, this,
            [this] { list_->setFocus(Qt::OtherFocusReason); });
    revealer_ = new SidebarTaskListRevealer(screen_.sidebar(), screen_.taskList(), *list_, screen_.editor(), this);
}

bool WorkspaceSidebar::eventFilter(QObject* watched, QEvent* event)
{
    // A layout request reaches the header when something in it changes its size needs. Either host
    // may then have the wrong height, so both are brought up to date; the event still goes on to
    // the base class.
    if (watched == header_ && event->type() == QEvent::LayoutRequest) {
        syncHeaderHeight();
        placeScrollingHeader();
    }
    if (watched == scrollingHeader_ && event->type() == QEvent::Wheel) {
        // The wheel over the unpinned header scrolls the list it belongs to.
        if (ExactExtentItemView* list = scrollingList()) {
            QCoreApplication::sendEvent(list->viewport(), event);
        }
        // The wheel is consumed even when no list is showing, so it does not travel on to the
        // sidebar's parent.
        return true;
    }
    return AppPanelSurface::eventFilter(watched, event);
}

void WorkspaceSidebar::resizeEvent(QResizeEvent* event)
{
    AppPanelSurface::resizeEvent(event);
    // The field's layout goes first because it can alter the header's natural height, which the
    // next two calls read.
    syncSearchFieldLayout();
    syncHeaderHeight();
    placeScrollingHeader();
}

void WorkspaceSidebar::syncSearchFieldLayout()
{
    // The wide window's dense sidebar controls; the narrow one's ordinary search field.
    auto* layout = qobject_cast<WorkspaceMainLayout*>(parentWidget());
    // A header without a search field, or a sidebar outside a WorkspaceMainLayout, is left as it
    // is.
    if (WorkspaceFullTextSearchField* field = header_->searchField(); field != nullptr && layout != nullptr) {
        field->setFieldLayout(layout->isWide() ? WorkspaceFullTextSearchField::Layout::desktopSidebar
                                               : WorkspaceFullTextSearchField::Layout::standard);
    }
}

// Moves the one header widget to its other host, so that its controls and their connections
// survive the switch. The screen's general change signal calls this, hence the early return when
// the preference is the same.
void WorkspaceSidebar::syncHeaderPinning()
{
    const bool pinned = screen_.drawerPreferences().pinSidebarHeader;
    if (pinned == headerPinned_) {
        return;
    }
    headerPinned_ = pinned;
    if (pinned) {
        scrollingHeader_->layout()->removeWidget(header_);
        headerScroll_->setWidget(header_);
    } else {
        // takeWidget releases the header without deleting it. It has no parent until insertWidget
        // adopts it on the next line, at index 0, above the overlay's own divider.
        headerScroll_->takeWidget();
        static_cast<QVBoxLayout*>(scrollingHeader_->layout())->insertWidget(0, header_);
    }
    // Changing a widget's parent hides it, so it has to be shown again in its new host.
    header_->show();
    headerScroll_->setVisible(pinned);
    divider_->setVisible(pinned);
    scrollingHeader_->setVisible(!pinned);
    // Keeps the overlay above its siblings, the list area among them, which it overlaps.
    scrollingHeader_->raise();
    syncHeaderHeight();
    placeScrollingHeader();
}

// The list on display, or null when the page has nothing to scroll: the empty state, or a results
// section that is not showing its list. Callers must handle null.
ExactExtentItemView* WorkspaceSidebar::scrollingList() const
{
    if (listArea_->currentWidget() == list_) {
        return list_;
    }
    if (resultsSection_ != nullptr && listArea_->currentWidget() == resultsSection_ && resultsSection_->showsList()) {
        return resultsSection_->list();
    }
    return nullptr;
}

void WorkspaceSidebar::placeScrollingHeader()
{
    ExactExtentItemView* lists[] = {list_, resultsSection_ != nullptr ? resultsSection_->list() : nullptr};
    if (headerPinned_) {
        // Gives back the room kept for the overlay in both lists; otherwise a gap would remain
        // above the first row under a pinned header.
        for (ExactExtentItemView* view : lists) {
            if (view != nullptr) {
                view->setLeadingExtent(0);
            }
        }
        column_->setContentsMargins(0, 0, 0, 0);
        return;
    }
    // Over a list the header takes the room the list keeps above its rows and moves up as the
    // list scrolls, as if both were one scrolled column; over an empty state, a spinner or a
    // message (nothing to scroll) it simply stands above them.
    ExactExtentItemView* list = scrollingList();
    // Beside the list's scroll bar, never over it.
    const int width = list != nullptr ? list->viewport()->width() : this->width();
    // A header that wraps gets taller as it gets narrower, so its height is asked for at the width
    // it is about to have.
    const int height = scrollingHeader_->hasHeightForWidth() ? scrollingHeader_->heightForWidth(width)
                                                             : scrollingHeader_->sizeHint().height();
    // The hidden list gets the same room, so its rows already start below the header when its page
    // comes up.
    for (ExactExtentItemView* view : lists) {
        if (view != nullptr) {
            view->setLeadingExtent(height);
        }
    }
    // The room is reserved in one place only: inside the list when there is one, otherwise as the
    // column's top margin. Using both would push the content down twice.
    column_->setContentsMargins(0, list != nullptr ? 0 : height, 0, 0);
    // The shift stops at the header's own height. With a header of 180, an offset of 50 places it
    // at -50, and an offset of 400 places it at -180, just out of sight.
    const int shift = list != nullptr ? std::min(list->scrollOffset(), height) : 0;
    scrollingHeader_->setGeometry(0, -shift, width, height);
}

// In a tall sidebar the minimum and maximum are both the natural height, say 220, and with stretch
// 0 the header is fixed. In a cramped one the minimum drops to 0 and the stretch of 1 equals that
// of the list area, so the two share what the divider and footer leave, with the header still
// capped at 220. A height of exactly kCrampedHeight counts as tall.
void WorkspaceSidebar::syncHeaderHeight()
{
    const int natural = header_->sizeHint().height();
    const bool cramped = height() < kCrampedHeight;
    headerScroll_->setMinimumHeight(cramped ? 0 : natural);
    headerScroll_->setMaximumHeight(natural);
    column_->setStretchFactor(headerScroll_, cramped ? 1 : 0);
}

void WorkspaceSidebar::showEvent(QShowEvent* event)
{
    AppPanelSurface::showEvent(event);
    // The revealer is created late in construction, by connectControls, so it is tested before
    // use.
    if (revealer_) {
        revealer_->applyPendingReveal();
    }
}

// Handles commands sent through the sidebar's controller. There is no default case, which lets a
// compiler warn when a new SidebarCommand value is not handled here.
void WorkspaceSidebar::handleCommand(SidebarCommand command)
{
    SidebarControlsController& controls = screen_.sidebarControls();
    switch (command) {
    case SidebarCommand::openNewTaskDialog:
        screen_.work().start(controls.createNewTask());
        return;
    case SidebarCommand::toggleProjectMenu:
        header_->projectPicker()->toggleMenu();
        return;
    case SidebarCommand::focusSearchField:
        if (WorkspaceFullTextSearchField* field = header_->searchField()) {
            field->focusAndSelectAll();
        }
        return;
    case SidebarCommand::selectConversationBelow:
        // The argument is the step through the list: 1 selects the conversation below, -1 the one
        // above.
        screen_.work().start(controls.selectAdjacentConversation(1));
        return;
    case SidebarCommand::selectConversationAbove:
        screen_.work().start(controls.selectAdjacentConversation(-1));
        return;
    case SidebarCommand::toggleStatusFilterMenu:
        header_->quickActionRow()->statusFilterPicker()->toggleMenu();
        return;
    case SidebarCommand::toggleStatusGrouping:
        controls.toggleStatusGrouping();
        return;
    case SidebarCommand::togglePriorityGrouping:
        controls.togglePriorityGrouping();
        return;
    case SidebarCommand::togglePriorityNumbers:
        controls.togglePriorityBadges();
        return;
    case SidebarCommand::openTagSearch:
        openTagSearch();
        return;
    case SidebarCommand::copyInitialSnippets:
        header_->quickActionRow()->copyInitialSnippets();
        return;
    }
}

// Reached both from the header's signal and from the command. It does nothing unless the search
// service, results controller, tags and search queries are all present, because the code below
// dereferences each of them.
void WorkspaceSidebar::openTagSearch()
{
    WorkspaceSearchService* search = screen_.sidebarControls().search();
    SidebarSearchResultsController* results = screen_.searchResults();
    if (search == nullptr || results == nullptr || screen_.tags() == nullptr || screen_.searchQueries() == nullptr) {
        return;
    }
    auto* sheet =
        new TagSearchSheet(new TagSearchSheetController(*screen_.tags(), *screen_.searchQueries(), search->projectId(),
                                                        search->conversationStatusFilter()),
                           window());
    // show() returns at once and no caller keeps the sheet, so closing it has to delete it.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setModal(true);
    // The sheet stays open after this method returns, so the results controller could be gone when
    // a result is chosen. The guarded pointer turns that case into a no-op.
    QPointer<SidebarSearchResultsController> resultsHandle(results);
    connect(sheet, &TagSearchSheet::resultChosen, this, [this, resultsHandle](const DialogSearchResult& result) {
        if (resultsHandle.isNull()) {
            return;
        }
        screen_.sidebar().revealExpandingConversation(result.conversationId);
        screen_.work().start(resultsHandle->openDialogResult(result));
    });
    sheet->show();
}

void WorkspaceSidebar::handleSecondaryPress(const QPoint& viewportPoint, const QPoint& globalPoint)
{
    // Both tests must pass: the controller allows the menu at all, and the list confirms that the
    // point is a separator or gap belonging to finished tasks.
    if (!screen_.taskList().isDoneDayBulkMenuEnabled() || !list_->isDoneDayBulkMenuTarget(viewportPoint)) {
        return;
    }
    // The two points serve different ends. The viewport point decided which entry was hit, while
    // the menu is placed in window coordinates, so the global point is converted.
    AnchoredDropdownSurface* menu =
        DateGroupBulkMenu::show(this, window()->mapFromGlobal(globalPoint), DateGroupBulkMenu::sidebarDoneDays());
    if (menu == nullptr) {
        return;
    }
    QPointer<WorkspaceSidebar> self(this);
    connect(menu, &AnchoredDropdownSurface::finished, this, [self](const std::optional<QVariant>& value) {
        // Finishing without a recognizable selection leaves the day groups as they are.
        const std::optional<DateGroupBulkMenuSelection> selection = DateGroupBulkMenu::selectionOf(value);
        if (self.isNull() || !selection) {
            return;
        }
        SidebarControlsController& controls = self->screen_.sidebarControls();
        if (*selection == DateGroupBulkMenuSelection::collapseAll) {
            controls.collapseAllDoneDays();
        } else {
            controls.expandAllDoneDays();
        }
    });
}

void WorkspaceSidebar::changeEvent(QEvent* event)
{
    AppPanelSurface::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The comparison in syncRowLayout does not look at the font, so without this reset a font
        // change would return early and the rows would keep metrics of the old font.
        hasRowLayout_ = false;
        syncRowLayout();
    }
}

// Setting a row layout measures all rows again, and this runs on every change of the screen, so
// the new layout is set only when descriptions, project row or badges differ from what the list
// already uses, or when hasRowLayout_ is false.
void WorkspaceSidebar::syncRowLayout()
{
    const WorkspaceDrawerPreferences& drawer = screen_.drawerPreferences();
    // Tiles name their project only while no project filter is set; under a filter the line would
    // say the same on each of them.
    const bool showProjectRow = !screen_.projectFilter().has_value();
    const bool badges = screen_.sidebar().showConversationPriorityBadges();
    const SidebarListExtents& extents = list_->extents();
    // Comes before the early return, so the reporter is told the setting on each call.
    scopeReporter_->setShowsPreviews(drawer.showConversationDescriptions);
    if (hasRowLayout_ && extents.showDescriptions() == drawer.showConversationDescriptions &&
        extents.showProjectRow() == showProjectRow && extents.metrics().showPriorityBadges() == badges) {
        return;
    }
    hasRowLayout_ = true;
    list_->setRowLayout(ConversationTileMetrics(font(), badges), drawer.showConversationDescriptions, showProjectRow,
                        &screen_.quickSearch());
}

void WorkspaceSidebar::syncListArea()
{
    const SidebarTaskListController& taskList = screen_.taskList();
    switch (taskList.emptyReason()) {
    case SidebarTaskListEmptyReason::none:
        // Search results share the case of a list that is not empty. The cast gives both branches
        // the same pointer type.
        listArea_->setCurrentWidget(taskList.showsSearchResults() ? searchResults_ : static_cast<QWidget*>(list_));
        return;
    case SidebarTaskListEmptyReason::noTasks:
        empty_->showNoTasks();
        break;
    case SidebarTaskListEmptyReason::filteredOut:
        empty_->showFilteredOut(taskList.singleFilteredStatus());
        break;
    case SidebarTaskListEmptyReason::loadFailed:
        empty_->showLoadFailed(taskList.loadFailure().value_or(QString()));
        break;
    }
    // The empty state is filled in before it becomes the current page, so it does not appear with
    // the message of an earlier reason.
    listArea_->setCurrentWidget(empty_);
}

// Does nothing until the model has rows, as a list without them has no range to scroll in; the
// next listChanged tries again. A pending 812.6 rounds to 813, and with a maximum offset of 600
// the list goes to 600.
void WorkspaceSidebar::applyPendingOffset()
{
    if (!hasPendingOffset_ || screen_.taskList().model().rowCount() == 0) {
        return;
    }
    // Beyond the end of a loaded list it scrolls to the end.
    list_->setScrollOffset(std::min(int(std::lround(pendingOffset_)), list_->maximumScrollOffset()));
    // The wait ends even if the offset was cut to the maximum, so rows that arrive later do not
    // move the list again. From here on a capture stores the list's real offset.
    hasPendingOffset_ = false;
}

} // namespace quillory
