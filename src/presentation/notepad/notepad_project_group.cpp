/*
 * Lays out a project's header and its task tabs in one row and takes tasks dropped on it. The
 * owner supplies the label, colour and actions through setHeader and the tabs through setTabs;
 * clicks, context menus and drops then run those actions. The group changes no task itself: it
 * asks canDrop and hands the task's id to drop.
 */
#include "presentation/notepad/notepad_project_group.h"

#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_quick_search_service.h"
#include "presentation/notepad/notepad_task_drag.h"
#include "presentation/notepad/notepad_task_tab.h"
#include "presentation/widgets/highlighted_title_label.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <cmath>

namespace quillory {
namespace {

// A collapsed "Docs" group with one task reads "Docs · 1 task", then on a second line "Expand
// group · Drop a task here to move it".
QString headerToolTip(const QString& label, int taskCount, bool collapsed)
{
    return label + QStringLiteral(" · ") + QString::number(taskCount) +
           (taskCount == 1 ? QStringLiteral(" task") : QStringLiteral(" tasks")) + QLatin1Char('\n') +
           (collapsed ? QStringLiteral("Expand") : QStringLiteral("Collapse")) +
           QStringLiteral(" group · Drop a task here to move it");
}

} // namespace

NotepadProjectGroup::NotepadProjectGroup(const QString& projectId, const WorkspaceQuickSearchService* quickSearch,
                                         QWidget* parent)
    : QFrame(parent)
    , projectId_(projectId)
    , quickSearch_(quickSearch)
    , layout_(new QHBoxLayout(this))
    , header_(new QToolButton)
    , dot_(new QLabel(QStringLiteral("●")))
    , label_(new HighlightedTitleLabel)
    , chevron_(new QLabel)
{
    setObjectName(QStringLiteral("notepadHorizontalProjectGroup-") + projectId);
    setAcceptDrops(true);
    layout_->setContentsMargins(2, 0, 2, 0);
    layout_->setSpacing(2);

    header_->setObjectName(QStringLiteral("notepadProjectGroupHeader-") + projectId);
    header_->setAutoRaise(true);
    header_->setFocusPolicy(Qt::NoFocus);
    auto* headerLayout = new QHBoxLayout(header_);
    headerLayout->setContentsMargins(6, 0, 6, 0);
    headerLayout->setSpacing(4);
    label_->setObjectName(QStringLiteral("notepadProjectGroupLabel-") + projectId);
    for (QLabel* part : {dot_, static_cast<QLabel*>(label_), chevron_}) {
        // The labels cover the button, so the mouse must pass through them for the header to get
        // its clicks and hover.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        headerLayout->addWidget(part);
    }
    header_->setFixedHeight(26);
    // The actions run as copies: what they do shows the strip again, which gives the group new ones.
    connect(header_, &QToolButton::clicked, this, [this] {
        if (const std::function<void()> toggle = actions_.toggleCollapsed) {
            toggle();
        }
    });
    header_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header_, &QToolButton::customContextMenuRequested, this, [this](const QPoint& position) {
        if (const std::function<void(QPoint)> menu = actions_.contextMenu) {
            menu(header_->mapToGlobal(position));
        }
    });
    layout_->addWidget(header_);
}

void NotepadProjectGroup::setHeader(const QString& label, int taskCount, QColor color, bool collapsed, Actions actions)
{
    // The whole set is replaced, so an action left empty is off until the next call; each use
    // checks for that.
    actions_ = std::move(actions);
    color_ = color;
    header_->setToolTip(headerToolTip(label, taskCount, collapsed));
    header_->setAccessibleName(label + QStringLiteral(" project group"));
    // The header's style would give the dot the text colour; the group's colour is its own.
    dot_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(color.name(QColor::HexArgb)));
    if (label_->text() != label) {
        label_->setText(label);
    }
    // The label's own width (rounded up, so a label that fits is never cut), at most 130.
    const int advance = int(std::ceil(QFontMetricsF(label_->font()).horizontalAdvance(label))) + 1;
    // An advance of 87.3 gives 88 + 1 = 89; one of 140.5 gives 142 and is cut to the limit.
    label_->setFixedWidth(std::min(advance, kMaxLabelWidth));
    chevron_->setText(collapsed ? QStringLiteral("▸") : QStringLiteral("▾"));
    // A tool button's own size hint ignores the layout inside it, so the width is taken from the
    // layout, after the label and chevron are set.
    header_->setMinimumWidth(header_->layout()->sizeHint().width());
    refreshHighlights();
}

void NotepadProjectGroup::refreshHighlights()
{
    // Without a search service the empty list clears the highlights.
    label_->setHighlights(quickSearch_ != nullptr
                              ? WorkspaceEntryHighlights::quickSearch(
                                    *quickSearch_, WorkspaceQuickSearchService::notepadProjectNameEntryId(projectId_))
                              : std::vector<TextMatchHighlight>());
}

void NotepadProjectGroup::setTabs(const QList<NotepadTaskTab*>& tabs)
{
    // Compares pointers and their order, so a mere reorder still goes through.
    if (tabs == tabs_) {
        return;
    }
    for (NotepadTaskTab* tab : tabs_) {
        if (!tabs.contains(tab)) {
            // This only takes the tab out of the layout: it stays a child widget and keeps its
            // visibility, so hiding or deleting it is up to the caller.
            layout_->removeWidget(tab);
        }
    }
    // The header stays first; the tabs follow in the given order.
    for (qsizetype index = 0; index < tabs.size(); ++index) {
        NotepadTaskTab* tab = tabs[index];
        const int at = int(index) + 1;
        // Only tabs out of place are moved. Going from A, B, C to C, A, B, C is reinserted at 1,
        // which pushes A to 2 and B to 3, where they belong.
        if (layout_->indexOf(tab) != at) {
            layout_->removeWidget(tab);
            layout_->insertWidget(at, tab);
        }
        tab->show();
    }
    tabs_ = tabs;
}

void NotepadProjectGroup::dragEnterEvent(QDragEnterEvent* event)
{
    const std::optional<QString> id = notepad_task_drag::conversationIdOf(event->mimeData());
    // Refused when the drag carries no task id, no canDrop is set or canDrop says no.
    if (id && actions_.canDrop && actions_.canDrop(*id)) {
        event->acceptProposedAction();
        setDropTargetActive(true);
        return;
    }
    event->ignore();
}

void NotepadProjectGroup::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTargetActive(false);
    QFrame::dragLeaveEvent(event);
}

void NotepadProjectGroup::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the tint is cleared here too.
    setDropTargetActive(false);
    const std::optional<QString> id = notepad_task_drag::conversationIdOf(event->mimeData());
    // Asked again because the answer may have changed since the drag entered.
    if (!id || !actions_.canDrop || !actions_.canDrop(*id)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // A copy again, since the drop may lead to setHeader replacing the actions while it runs.
    if (const std::function<void(const QString&)> drop = actions_.drop) {
        drop(*id);
    }
}

// The tint is the group's colour at alpha 60 of 255, and shows only with the background fill on.
// It is taken when the drag enters, so a later setHeader doesn't recolour it.
void NotepadProjectGroup::setDropTargetActive(bool active)
{
    dropTargetActive_ = active;
    setAutoFillBackground(active);
    QPalette tinted = palette();
    QColor tint = color_;
    tint.setAlpha(60);
    tinted.setColor(QPalette::Window, tint);
    // An empty palette drops the override, so the group inherits its colours again.
    setPalette(active ? tinted : QPalette());
}

} // namespace quillory
