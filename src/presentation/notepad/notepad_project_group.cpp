#include "presentation/notepad/notepad_project_group.h"

#include "presentation/notepad/notepad_task_drag.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace quillory {
namespace {

QString headerToolTip(const QString& label, int taskCount, bool collapsed)
{
    return label + QStringLiteral(" · ") + QString::number(taskCount) +
           (taskCount == 1 ? QStringLiteral(" task") : QStringLiteral(" tasks")) + QLatin1Char('\n') +
           (collapsed ? QStringLiteral("Expand") : QStringLiteral("Collapse")) +
           QStringLiteral(" group · Drop a task here to move it");
}

} // namespace

NotepadProjectGroup::NotepadProjectGroup(const QString& projectId, const QString& label, int taskCount, QColor color,
                                         bool collapsed, Actions actions, QWidget* parent)
    : QFrame(parent)
    , color_(color)
    , actions_(std::move(actions))
    , layout_(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("notepadHorizontalProjectGroup-") + projectId);
    setAcceptDrops(true);
    layout_->setContentsMargins(2, 0, 2, 0);
    layout_->setSpacing(2);

    auto* header = new QToolButton;
    header->setObjectName(QStringLiteral("notepadProjectGroupHeader-") + projectId);
    header->setAutoRaise(true);
    header->setToolTip(headerToolTip(label, taskCount, collapsed));
    header->setAccessibleName(label + QStringLiteral(" project group"));
    header->setFocusPolicy(Qt::NoFocus);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 0, 6, 0);
    headerLayout->setSpacing(4);
    auto* dot = new QLabel(QStringLiteral("●"));
    QPalette dotPalette = dot->palette();
    dotPalette.setColor(QPalette::WindowText, color);
    dot->setPalette(dotPalette);
    auto* text = new QLabel;
    text->setObjectName(QStringLiteral("notepadProjectGroupLabel-") + projectId);
    text->setText(text->fontMetrics().elidedText(label, Qt::ElideRight, 130));
    auto* chevron = new QLabel(collapsed ? QStringLiteral("▸") : QStringLiteral("▾"));
    for (QLabel* part : {dot, text, chevron}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        headerLayout->addWidget(part);
    }
    header->setMinimumWidth(headerLayout->sizeHint().width());
    header->setFixedHeight(26);
    connect(header, &QToolButton::clicked, this, [this] {
        if (actions_.toggleCollapsed) {
            actions_.toggleCollapsed();
        }
    });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QToolButton::customContextMenuRequested, this, [this, header](const QPoint& position) {
        if (actions_.contextMenu) {
            actions_.contextMenu(header->mapToGlobal(position));
        }
    });
    layout_->addWidget(header);
}

void NotepadProjectGroup::addTab(QWidget* tab)
{
    layout_->addWidget(tab);
}

void NotepadProjectGroup::dragEnterEvent(QDragEnterEvent* event)
{
    const std::optional<QString> id = notepad_task_drag::conversationIdOf(event->mimeData());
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
    setDropTargetActive(false);
    const std::optional<QString> id = notepad_task_drag::conversationIdOf(event->mimeData());
    if (!id || !actions_.canDrop || !actions_.canDrop(*id)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (actions_.drop) {
        actions_.drop(*id);
    }
}

void NotepadProjectGroup::setDropTargetActive(bool active)
{
    dropTargetActive_ = active;
    setAutoFillBackground(active);
    QPalette tinted = palette();
    QColor tint = color_;
    tint.setAlpha(60);
    tinted.setColor(QPalette::Window, tint);
    setPalette(active ? tinted : QPalette());
}

} // namespace quillory
