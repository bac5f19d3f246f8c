#include "presentation/notepad/notepad_task_tab.h"

#include "presentation/notepad/notepad_task_drag.h"
#include "presentation/notepad/notepad_task_status_dot.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace quillory {
namespace {

QToolButton* smallButton(const QString& objectName, const QString& text, const QString& tooltip)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setFixedSize(16, 16);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

NotepadTaskTab::NotepadTaskTab(const ConversationListOrderRecord& record, bool selected, Actions actions,
                               QWidget* parent)
    : QFrame(parent)
    , conversationId_(record.id)
    , actions_(std::move(actions))
{
    setObjectName(QStringLiteral("notepadHorizontalTask-") + record.id);
    setAccessibleName(record.derivedTitle);
    setAccessibleDescription(selected ? QStringLiteral("Selected tab") : QStringLiteral("Tab"));
    setProperty("selected", selected);
    setMinimumWidth(100);
    setMaximumWidth(230);
    setFixedHeight(26);
    setAutoFillBackground(true);
    setBackgroundRole(selected ? QPalette::Base : QPalette::Window);
    setFrameShape(QFrame::StyledPanel);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 4, 0);
    layout->setSpacing(4);
    layout->addWidget(new NotepadTaskStatusDot(record.status, int(record.openDialogCount), 8));
    auto* title = new QLabel;
    title->setObjectName(QStringLiteral("notepadHorizontalTaskLabel-") + record.id);
    title->setText(title->fontMetrics().elidedText(record.derivedTitle, Qt::ElideRight, 150));
    title->setToolTip(record.derivedTitle);
    QFont font = title->font();
    font.setBold(selected);
    title->setFont(font);
    layout->addWidget(title, 1);
    if (record.pinned && actions_.unpin) {
        auto* unpin = smallButton(QStringLiteral("notepadUnpinTask-") + record.id, QStringLiteral("📌"),
                                  QStringLiteral("Unpin task"));
        connect(unpin, &QToolButton::clicked, this, [this] { actions_.unpin(); });
        layout->addWidget(unpin);
    }
    auto* close =
        smallButton(QStringLiteral("notepadCloseTask-") + record.id, QStringLiteral("×"), QStringLiteral("Close tab"));
    close->setEnabled(bool(actions_.close));
    connect(close, &QToolButton::clicked, this, [this] {
        if (actions_.close) {
            actions_.close();
        }
    });
    layout->addWidget(close);
}

void NotepadTaskTab::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (actions_.contextMenu) {
            actions_.contextMenu(event->globalPosition().toPoint());
        }
        return;
    }
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressPosition_ = event->position().toPoint();
    }
}

void NotepadTaskTab::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ || !actions_.draggable ||
        (event->position().toPoint() - pressPosition_).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    pressed_ = false;
    // The drag starting rebuilds the strip (a group for every project) and a drop moves the task,
    // which replaces this tab: nothing of it is touched once the drag runs.
    auto* drag = new QDrag(window());
    drag->setMimeData(notepad_task_drag::mimeDataFor(conversationId_));
    drag->setPixmap(grab());
    drag->setHotSpot(pressPosition_);
    const std::function<void(bool)> ended = actions_.dragEnded;
    if (actions_.dragStarted) {
        actions_.dragStarted();
    }
    const Qt::DropAction result = drag->exec(Qt::MoveAction);
    drag->deleteLater();
    if (ended) {
        ended(result == Qt::MoveAction);
    }
}

void NotepadTaskTab::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && actions_.select) {
        actions_.select();
    }
}

} // namespace quillory
