/*
 * Shows project groups of task tabs in a horizontally scrolling strip, with buttons for scrolling,
 * a new task and a picker of tasks. Each call to show replaces the bar's state and hands the
 * content to updateStrip, which reuses the tab and group widgets kept by id, creates missing ones
 * and retires the rest. User actions leave as signals carrying ids, or through dropActions_ for
 * drops, so the strip changes when the owner calls show again. The reveal methods and
 * taskWindowRect look up those kept widgets and therefore depend on the last show.
 */
#include "presentation/notepad/notepad_top_task_bar.h"

#include "application/notepad/notepad_project_tab_group_organizer.h"
#include "application/search/workspace_quick_search_service.h"
#include "presentation/appearance/anchored_dropdown_menu.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/notepad/notepad_compact_icon_button.h"
#include "presentation/notepad/notepad_conversation_picker.h"
#include "presentation/notepad/notepad_project_group.h"
#include "presentation/notepad/notepad_symbols.h"
#include "presentation/notepad/notepad_tab_strip_scroller.h"
#include "presentation/notepad/notepad_task_drag.h"
#include "presentation/notepad/notepad_task_tab.h"
#include "presentation/workspace/controls/quick_action_symbols.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSet>

namespace quillory {
namespace {

constexpr int kButtonSize = 26;
constexpr int kIconSize = 16;

NotepadCompactIconButton* compactButton(const QString& objectName, const QString& tooltip,
                                        NotepadCompactIconButton::Symbol symbol)
{
    return new NotepadCompactIconButton(objectName, tooltip, std::move(symbol), kButtonSize, kIconSize);
}

// The palette value is read with its alpha byte. A project without a colour of its own takes the
// placeholder text colour of the given palette.
QColor groupColor(const QString& projectId, const QPalette& palette)
{
    const std::optional<quint32> color = NotepadProjectTabGroupOrganizer::paletteColorFor(projectId);
    return color ? QColor::fromRgba(*color) : palette.color(QPalette::PlaceholderText);
}

} // namespace

// The scroll area and the buttons start without a parent; adding them to the layout makes them
// children of the bar, and setWidget does the same for the strip inside the scroll area.
NotepadTopTaskBar::NotepadTopTaskBar(const WorkspaceQuickSearchService* quickSearch, QWidget* parent)
    : QWidget(parent)
    , quickSearch_(quickSearch)
    , tabScroll_(new QScrollArea)
    , tabStrip_(new QWidget)
    , tabStripLayout_(new QHBoxLayout(tabStrip_))
    , scroller_(new NotepadTabStripScroller(*tabScroll_))
    , newTaskButton_(compactButton(QStringLiteral("notepadTopNewTaskButton"), QStringLiteral("New task"),
                                   &QuickActionSymbols::add))
    , visibleTasksButton_(compactButton(QStringLiteral("notepadVisibleTasksButton"),
                                        QStringLiteral("All visible tasks"),
                                        [](QPainter& painter, const QRectF& box, const QColor& color) {
                                            QuickActionSymbols::arrow(painter, box, color, false);
                                        }))
{
    setObjectName(QStringLiteral("notepadTopTaskBar"));
    setFixedHeight(30);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(2);
    NotepadCompactIconButton* scrollLeft =
        compactButton(QStringLiteral("notepadScrollTabsLeftButton"), QStringLiteral("Scroll tabs left"),
                      [](QPainter& painter, const QRectF& box, const QColor& color) {
                          NotepadSymbols::chevron(painter, box, color, true);
                      });
    NotepadCompactIconButton* scrollRight =
        compactButton(QStringLiteral("notepadScrollTabsRightButton"), QStringLiteral("Scroll tabs right"),
                      [](QPainter& painter, const QRectF& box, const QColor& color) {
                          NotepadSymbols::chevron(painter, box, color, false);
                      });
    // The step's sign is the direction, -1 for left and 1 for right.
    connect(scrollLeft, &QAbstractButton::clicked, scroller_, [this] { scroller_->scrollBy(-1); });
    connect(scrollRight, &QAbstractButton::clicked, scroller_, [this] { scroller_->scrollBy(1); });
    tabStrip_->setObjectName(QStringLiteral("notepadHorizontalTabs"));
    // The strip follows a dragged task between the groups too, for the scroll at its ends.
    tabStrip_->setAcceptDrops(true);
    tabStrip_->installEventFilter(this);
    tabStripLayout_->setContentsMargins(0, 0, 0, 0);
    tabStripLayout_->setSpacing(6);
    // The stretch keeps the groups packed to the left. updateStrip inserts groups at indexes from
    // 0 up, which leaves it as the last item.
    tabStripLayout_->addStretch(1);
    tabScroll_->setWidget(tabStrip_);
    // Lets the strip grow to the viewport when its groups are narrower, so the stretch has room to
    // take up.
    tabScroll_->setWidgetResizable(true);
    tabScroll_->setFrameShape(QFrame::NoFrame);
    tabScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scrollLeft);
    layout->addWidget(scrollRight);
    layout->addWidget(tabScroll_, 1);
    layout->addWidget(newTaskButton_);
    connect(newTaskButton_, &QAbstractButton::clicked, this, &NotepadTopTaskBar::newTaskRequested);
    layout->addWidget(visibleTasksButton_);
    connect(visibleTasksButton_, &QAbstractButton::clicked, this, &NotepadTopTaskBar::showPicker);
    // Without a search service there are no matches to follow, and the bar works the same
    // otherwise.
    if (quickSearch_ != nullptr) {
        connect(quickSearch_, &WorkspaceQuickSearchService::changed, this, &NotepadTopTaskBar::refreshHighlights);
    }
}

// Besides the widgets, this records what is on view for other uses: with group A open on t1 and t2
// and group B collapsed over t3, visibleIds_ becomes t1, t2 and scope_ becomes A, t1, t2, B. A
// collapsed group thus still offers its label to the search, but not its tasks.
void NotepadTopTaskBar::show(Content content)
{
    QStringList visible;
    WorkspaceQuickSearchNotepadBarScope scope;
    for (const NotepadProjectTabGroup& group : content.groups) {
        scope.entries.push_back({.id = group.projectId, .isProject = true, .text = group.label});
        if (!content.isCollapsed(group.projectId)) {
            for (const ConversationListOrderRecord& record : group.records) {
                visible.append(record.id);
                scope.entries.push_back({.id = record.id, .isProject = false, .text = record.derivedTitle});
            }
        }
    }
    visibleIds_ = std::move(visible);
    scope_ = std::move(scope);
    blocked_ = content.blocked;
    dragging_ = content.dragging;
    newTaskButton_->setEnabled(!content.blocked);
    // Must precede the move of pickerRecords below, which leaves the content's list without its
    // records.
    visibleTasksButton_->setEnabled(!content.pickerRecords.empty());
    pickerRecords_ = std::move(content.pickerRecords);
    pickerSelectedId_ = std::move(content.pickerSelectedId);
    projectNames_ = std::move(content.projectNames);
    // The moves above leave content.groups and the selection alone, which updateStrip still reads.
    updateStrip(content);
}

// The subscript adds a null entry for an unknown id, and the reference lets the new tab be stored
// straight into it. Lookups that must not create anything use value() instead.
NotepadTaskTab* NotepadTopTaskBar::tabFor(const QString& conversationId)
{
    NotepadTaskTab*& tab = tabs_[conversationId];
    if (tab == nullptr) {
        tab = new NotepadTaskTab(quickSearch_, tabStrip_);
    }
    return tab;
}

NotepadProjectGroup* NotepadTopTaskBar::groupFor(const QString& projectId)
{
    NotepadProjectGroup*& group = groups_[projectId];
    if (group == nullptr) {
        group = new NotepadProjectGroup(projectId, quickSearch_, tabStrip_);
    }
    return group;
}

// Works in three passes: fill every group, retire the tabs and groups no longer wanted, then put
// the remaining groups in order. Tabs are retired after all groups are filled, so a task that
// moved from one project to another keeps its widget.
void NotepadTopTaskBar::updateStrip(const Content& content)
{
    const bool blocked = content.blocked;
    QSet<QString> keptTabs;
    QList<NotepadProjectGroup*> shown;
    for (const NotepadProjectTabGroup& group : content.groups) {
        const bool collapsed = content.isCollapsed(group.projectId);
        // Copies for the callbacks, which outlive the content passed in.
        const QString projectId = group.projectId;
        const QString label = group.label;
        NotepadProjectGroup* view = groupFor(projectId);
        view->setHeader(label, int(group.records.size()), groupColor(projectId, palette()), collapsed,
                        NotepadProjectGroup::Actions{
                            .toggleCollapsed = [this, projectId] { emit groupToggled(projectId); },
                            .canDrop =
                                [this, projectId](const QString& id) {
                                    // dropActions_ is read when a drag asks, so replacing it takes
                                    // effect without rebuilding the strip; with no canDrop set,
                                    // the group refuses the task.
                                    return dropActions_.canDrop && dropActions_.canDrop(id, projectId);
                                },
                            .drop =
                                [this, projectId, label](const QString& id) {
                                    if (dropActions_.drop) {
                                        dropActions_.drop(id, projectId, label);
                                    }
                                },
                            .contextMenu = blocked ? std::function<void(QPoint)>()
                                                   : [this, projectId, label](
                                                         QPoint global) { showGroupMenu(projectId, label, global); },
                        });
        QList<NotepadTaskTab*> tabs;
        // A collapsed group passes an empty list. Its tabs miss keptTabs and are deleted below,
        // and expanding the group creates new ones.
        if (!collapsed) {
            for (const ConversationListOrderRecord& record : group.records) {
                const QString id = record.id;
                NotepadTaskTab::Actions actions;
                // A task already being moved cannot be dragged a second time, though its other
                // actions stay available.
                actions.draggable = !blocked && !content.isMoving(id);
                actions.dragStarted = [this, id] { emit taskDragStarted(id); };
                // The tab may have gone by the time its drag ends (the drop moved its task).
                actions.dragEnded = [self = QPointer<NotepadTopTaskBar>(this)](bool accepted) {
                    if (self) {
                        emit self->taskDragEnded(accepted);
                    }
                };
                // While the bar is blocked these callbacks stay empty. Since setTask is called
                // with fresh actions on each show, a reused tab loses the ones it had before.
                if (!blocked) {
                    actions.select = [this, id] { emit taskSelected(id); };
                    actions.close = [this, id] { emit taskCloseRequested(id); };
                    actions.unpin = [this, id] { emit taskUnpinRequested(id); };
                    actions.contextMenu = [this, id](QPoint global) { emit taskContextMenuRequested(id, global); };
                }
                NotepadTaskTab* tab = tabFor(id);
                tab->setTask(record, content.selectedId == id, std::move(actions));
                tabs.append(tab);
                keptTabs.insert(id);
            }
        }
        view->setTabs(tabs);
        shown.append(view);
    }
    for (auto it = tabs_.begin(); it != tabs_.end();) {
        if (keptTabs.contains(it.key())) {
            ++it;
            continue;
        }
        // Deleted later: a tab whose drag or click is still on the stack goes once that returns.
        it.value()->hide();
        it.value()->deleteLater();
        it = tabs_.erase(it);
    }
    const QSet<NotepadProjectGroup*> keptGroups(shown.begin(), shown.end());
    for (auto it = groups_.begin(); it != groups_.end();) {
        if (keptGroups.contains(it.value())) {
            ++it;
            continue;
        }
        // Taken out of the layout at once, because the deletion comes later and a leftover item
        // would shift the indexes compared below.
        tabStripLayout_->removeWidget(it.value());
        it.value()->hide();
        it.value()->deleteLater();
        it = groups_.erase(it);
    }
    for (qsizetype index = 0; index < shown.size(); ++index) {
        NotepadProjectGroup* group = shown[index];
        // Moves just the groups that are out of place. With A, B, C laid out and C, A, B wanted, C
        // goes to index 0 and the other two then already match. A new group has index -1 and is
        // inserted the same way.
        if (tabStripLayout_->indexOf(group) != index) {
            tabStripLayout_->removeWidget(group);
            tabStripLayout_->insertWidget(int(index), group);
        }
        // Qualified to reach the plain widget show that QFrame inherits, whatever
        // NotepadProjectGroup declares under that name.
        group->QFrame::show();
    }
    shownGroups_ = shown;
}

void NotepadTopTaskBar::refreshHighlights()
{
    for (NotepadProjectGroup* group : std::as_const(shownGroups_)) {
        group->refreshHighlights();
    }
    // The tabs are not told one by one: updating the strip also repaints the child widgets on it.
    tabStrip_->update();
}

// Does nothing for a task without a visible tab, such as one in a collapsed group, so the group
// has to be expanded through show first.
void NotepadTopTaskBar::revealTask(const QString& conversationId, bool animate)
{
    // The strip as its last show laid it out: tabs it added or resized since have their places.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (NotepadTaskTab* tab = tabs_.value(conversationId); tab != nullptr && tab->isVisible()) {
        scroller_->centre(*tab, animate);
    }
}

void NotepadTopTaskBar::revealProjectGroup(const QString& projectId, bool animate)
{
    // Pending layout requests are delivered now, as in revealTask; a group just inserted would
    // otherwise be centred by an outdated position.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (NotepadProjectGroup* group = groups_.value(projectId); group != nullptr && group->isVisible()) {
        scroller_->centre(*group, animate);
    }
}

// Gives the tab's place in window coordinates, or nothing when it is scrolled out of sight. In a
// viewport 300 wide, a tab at x = 280 still counts and its full, unclipped rectangle is returned,
// while one at x = 300 does not.
std::optional<QRect> NotepadTopTaskBar::taskWindowRect(const QString& conversationId) const
{
    const NotepadTaskTab* tab = tabs_.value(conversationId);
    if (tab == nullptr || !tab->isVisible()) {
        return std::nullopt;
    }
    const QRect onStrip(tab->mapTo(tabScroll_->viewport(), QPoint(0, 0)), tab->size());
    if (!tabScroll_->viewport()->rect().intersects(onStrip)) {
        return std::nullopt;
    }
    return QRect(tab->mapTo(window(), QPoint(0, 0)), tab->size());
}

void NotepadTopTaskBar::showPicker()
{
    // Checked here as well as through the button's enabled state, which reflects the records but
    // not blocked_.
    if (blocked_ || !isVisible() || pickerRecords_.empty()) {
        return;
    }
    const QRect anchor(visibleTasksButton_->mapTo(window(), QPoint(0, 0)), visibleTasksButton_->size());
    // The callback may run after the bar is gone, so it holds a guarded pointer.
    QPointer<NotepadTopTaskBar> self(this);
    NotepadConversationPicker::show(this, anchor, pickerRecords_, pickerSelectedId_, projectNames_,
                                    [self](const ConversationListOrderRecord& record) {
                                        if (self) {
                                            emit self->taskPicked(record.id);
                                        }
                                    });
}

void NotepadTopTaskBar::showGroupMenu(const QString& projectId, const QString& label, QPoint globalPosition)
{
    // Repeats the test made when the callback was set, using the state at the time the menu is
    // asked for.
    if (blocked_) {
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
    QPointer<NotepadTopTaskBar> self(this);
    // The menu has a single entry, so any picked value means closing the group and the value is
    // not examined; finishing without one changes nothing.
    connect(menu, &AnchoredDropdownSurface::finished, this, [self, projectId](const std::optional<QVariant>& picked) {
        if (picked && self) {
            emit self->groupCloseRequested(projectId);
        }
    });
}

bool NotepadTopTaskBar::eventFilter(QObject* watched, QEvent* event)
{
    // While a task is dragged the strip takes its moves between the groups (for the scroll at its
    // ends) but never its drop.
    const QEvent::Type type = event->type();
    // dragging_ comes from the last show, so outside a task drag these events take their normal
    // way.
    if (dragging_ && watched == tabStrip_ &&
        (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
        // Valid for all three types, as Qt's drag enter and drag move events derive from
        // QDropEvent.
        auto* drag = static_cast<QDropEvent*>(event);
        if (notepad_task_drag::conversationIdOf(drag->mimeData())) {
            // Accepting the enter is what makes Qt go on sending moves to the strip; ignoring
            // those moves and the drop shows that the task cannot be left between groups.
            if (type == QEvent::DragEnter) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            // Stops the event before the strip's own handlers could change the answer. Drags
            // carrying no task id fall through to the base class.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillory
