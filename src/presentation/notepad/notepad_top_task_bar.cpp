#include "presentation/notepad/notepad_top_task_bar.h"

#include "application/notepad/notepad_project_tab_group_organizer.h"
#include "presentation/appearance/anchored_dropdown_menu.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/notepad/notepad_conversation_picker.h"
#include "presentation/notepad/notepad_project_group.h"
#include "presentation/notepad/notepad_tab_strip_scroller.h"
#include "presentation/notepad/notepad_task_drag.h"
#include "presentation/notepad/notepad_task_tab.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>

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

} // namespace

NotepadTopTaskBar::NotepadTopTaskBar(QWidget* parent)
    : QWidget(parent)
    , tabScroll_(new QScrollArea)
    , tabStrip_(new QWidget)
    , tabStripLayout_(new QHBoxLayout(tabStrip_))
    , scroller_(new NotepadTabStripScroller(*tabScroll_))
    , newTaskButton_(
          compactButton(QStringLiteral("notepadTopNewTaskButton"), QStringLiteral("+"), QStringLiteral("New task")))
    , visibleTasksButton_(compactButton(QStringLiteral("notepadVisibleTasksButton"), QStringLiteral("▾"),
                                        QStringLiteral("All visible tasks")))
{
    setObjectName(QStringLiteral("notepadTopTaskBar"));
    setFixedHeight(30);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(2);
    QToolButton* scrollLeft = compactButton({}, QStringLiteral("‹"), QStringLiteral("Scroll tabs left"));
    QToolButton* scrollRight = compactButton({}, QStringLiteral("›"), QStringLiteral("Scroll tabs right"));
    connect(scrollLeft, &QToolButton::clicked, scroller_, [this] { scroller_->scrollBy(-1); });
    connect(scrollRight, &QToolButton::clicked, scroller_, [this] { scroller_->scrollBy(1); });
    tabStrip_->setObjectName(QStringLiteral("notepadHorizontalTabs"));
    // The strip follows a dragged task between the groups too, for the scroll at its ends.
    tabStrip_->setAcceptDrops(true);
    tabStrip_->installEventFilter(this);
    tabStripLayout_->setContentsMargins(0, 0, 0, 0);
    tabStripLayout_->setSpacing(6);
    tabStripLayout_->addStretch(1);
    tabScroll_->setWidget(tabStrip_);
    tabScroll_->setWidgetResizable(true);
    tabScroll_->setFrameShape(QFrame::NoFrame);
    tabScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scrollLeft);
    layout->addWidget(scrollRight);
    layout->addWidget(tabScroll_, 1);
    layout->addWidget(newTaskButton_);
    connect(newTaskButton_, &QToolButton::clicked, this, &NotepadTopTaskBar::newTaskRequested);
    layout->addWidget(visibleTasksButton_);
    connect(visibleTasksButton_, &QToolButton::clicked, this, &NotepadTopTaskBar::showPicker);
}

void NotepadTopTaskBar::show(Content content)
{
    const std::optional<QString>& selected = content.selectedId;
    QStringList visible;
    WorkspaceQuickSearchNotepadBarScope scope;
    QString signature = QString::number(content.blocked) + QString::number(content.dragging) +
                        (selected ? *selected : QString()) + QChar(1);
    for (const NotepadProjectTabGroup& group : content.groups) {
        const bool collapsed = content.isCollapsed(group.projectId);
        scope.entries.push_back({.id = group.projectId, .isProject = true, .text = group.label});
        signature += group.projectId + QChar(2) + group.label + QChar(2) + QString::number(collapsed);
        for (const ConversationListOrderRecord& record : group.records) {
            if (!collapsed) {
                visible.append(record.id);
                scope.entries.push_back({.id = record.id, .isProject = false, .text = record.derivedTitle});
            }
            signature += QChar(3) + record.id + QChar(4) + record.derivedTitle + QChar(4) + record.status +
                         QString::number(record.pinned) + QString::number(record.openDialogCount) +
                         QString::number(content.isMoving(record.id));
        }
    }
    visibleIds_ = std::move(visible);
    scope_ = std::move(scope);
    blocked_ = content.blocked;
    dragging_ = content.dragging;
    newTaskButton_->setEnabled(!content.blocked);
    visibleTasksButton_->setEnabled(!content.pickerRecords.empty());
    pickerRecords_ = std::move(content.pickerRecords);
    pickerSelectedId_ = std::move(content.pickerSelectedId);
    projectNames_ = std::move(content.projectNames);
    if (signature == signature_) {
        return;
    }
    signature_ = signature;
    rebuildStrip(content);
}

void NotepadTopTaskBar::rebuildStrip(const Content& content)
{
    while (tabStripLayout_->count() > 1) {
        QLayoutItem* item = tabStripLayout_->takeAt(0);
        if (item->widget() != nullptr) {
            item->widget()->deleteLater();
            item->widget()->hide();
        }
        delete item;
    }
    const bool blocked = content.blocked;
    int position = 0;
    for (const NotepadProjectTabGroup& group : content.groups) {
        const bool collapsed = content.isCollapsed(group.projectId);
        const QString projectId = group.projectId;
        const QString label = group.label;
        auto* groupView = new NotepadProjectGroup(
            projectId, label, int(group.records.size()), groupColor(projectId, palette()), collapsed,
            NotepadProjectGroup::Actions{
                .toggleCollapsed = [this, projectId] { emit groupToggled(projectId); },
                .canDrop =
                    [this, projectId](const QString& id) {
                        return dropActions_.canDrop && dropActions_.canDrop(id, projectId);
                    },
                .drop =
                    [this, projectId, label](const QString& id) {
                        if (dropActions_.drop) {
                            dropActions_.drop(id, projectId, label);
                        }
                    },
                .contextMenu =
                    blocked ? std::function<void(QPoint)>()
                            : [this, projectId, label](QPoint global) { showGroupMenu(projectId, label, global); },
            });
        if (!collapsed) {
            for (const ConversationListOrderRecord& record : group.records) {
                const QString id = record.id;
                NotepadTaskTab::Actions actions;
                actions.draggable = !blocked && !content.isMoving(id);
                // The drag's start rebuilds the strip, which replaces the tab that runs the drag.
                actions.dragStarted = [self = QPointer<NotepadTopTaskBar>(this), id] {
                    if (self) {
                        emit self->taskDragStarted(id);
                    }
                };
                actions.dragEnded = [self = QPointer<NotepadTopTaskBar>(this)](bool accepted) {
                    if (self) {
                        emit self->taskDragEnded(accepted);
                    }
                };
                if (!blocked) {
                    actions.select = [this, id] { emit taskSelected(id); };
                    actions.close = [this, id] { emit taskCloseRequested(id); };
                    actions.unpin = [this, id] { emit taskUnpinRequested(id); };
                    actions.contextMenu = [this, id](QPoint global) { emit taskContextMenuRequested(id, global); };
                }
                groupView->addTab(new NotepadTaskTab(record, content.selectedId == id, std::move(actions)));
            }
        }
        tabStripLayout_->insertWidget(position++, groupView);
    }
}

void NotepadTopTaskBar::revealTask(const QString& conversationId)
{
    ensureVisible(QStringLiteral("notepadHorizontalTask-") + conversationId);
}

void NotepadTopTaskBar::revealProjectGroup(const QString& projectId)
{
    ensureVisible(QStringLiteral("notepadHorizontalProjectGroup-") + projectId);
}

void NotepadTopTaskBar::ensureVisible(const QString& objectName)
{
    // A rebuilt strip hides the tabs it replaces until they are deleted.
    for (QWidget* widget : tabStrip_->findChildren<QWidget*>(objectName)) {
        if (widget->isVisible()) {
            tabScroll_->ensureWidgetVisible(widget, 40, 0);
            return;
        }
    }
}

std::optional<QRect> NotepadTopTaskBar::taskWindowRect(const QString& conversationId) const
{
    for (QWidget* tab : tabStrip_->findChildren<QWidget*>(QStringLiteral("notepadHorizontalTask-") + conversationId)) {
        const QRect onStrip(tab->mapTo(tabScroll_->viewport(), QPoint(0, 0)), tab->size());
        if (tab->isVisible() && tabScroll_->viewport()->rect().intersects(onStrip)) {
            return QRect(tab->mapTo(window(), QPoint(0, 0)), tab->size());
        }
    }
    return std::nullopt;
}

void NotepadTopTaskBar::showPicker()
{
    if (blocked_ || !isVisible() || pickerRecords_.empty()) {
        return;
    }
    const QRect anchor(visibleTasksButton_->mapTo(window(), QPoint(0, 0)), visibleTasksButton_->size());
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
    if (dragging_ && watched == tabStrip_ &&
        (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
        auto* drag = static_cast<QDropEvent*>(event);
        if (notepad_task_drag::conversationIdOf(drag->mimeData())) {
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
