/*
 * Makes the labels inside a child widget selectable and ends selections when the mouse is pressed
 * elsewhere. While the area is shown it filters the events of the whole application, because
 * presses outside never reach it otherwise. eventFilter() asks containsWidget() where a press
 * landed and calls dismiss() for one outside.
 */
#include "presentation/shared/dismissible_selection_area.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace quillory {

DismissibleSelectionArea::DismissibleSelectionArea(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , child_(child)
{
    setObjectName(QStringLiteral("DismissibleSelectionArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child_);
    makeTextSelectable(child_);
}

// Destroying a visible area does not bring its own hideEvent() first, so the filter may still be
// installed here.
DismissibleSelectionArea::~DismissibleSelectionArea()
{
    if (filtering_) {
        qApp->removeEventFilter(this);
    }
}

void DismissibleSelectionArea::makeTextSelectable(QWidget* root)
{
    // findChildren() leaves out the root itself, hence the check below for a child that is a
    // label. This runs once, at construction, so it covers the labels present then.
    QList<QLabel*> labels = root->findChildren<QLabel*>();
    if (auto* label = qobject_cast<QLabel*>(root)) {
        labels.append(label);
    }
    for (auto* label : labels) {
        // Added to the flags already set, so a label with clickable links keeps them.
        label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
    }
}

void DismissibleSelectionArea::showEvent(QShowEvent* event)
{
    // The flag keeps installing and removing in pairs when show events repeat.
    if (!filtering_) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    QWidget::showEvent(event);
}

void DismissibleSelectionArea::hideEvent(QHideEvent* event)
{
    if (filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    QWidget::hideEvent(event);
}

bool DismissibleSelectionArea::containsWidget(const QWidget* widget) const
{
    // Walks parents across windows, so that a context menu parented to a label inside counts.
    for (const QObject* object = widget; object != nullptr; object = object->parent()) {
        if (object == this) {
            return true;
        }
    }
    return false;
}

bool DismissibleSelectionArea::eventFilter(QObject* watched, QEvent* event)
{
    // An application filter sees events for all kinds of objects, windows included; the widget
    // check makes the cast below valid.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const auto* target = static_cast<QWidget*>(watched);
        if (!containsWidget(target)) {
            dismiss();
        }
    }
    // The press is not consumed, so the click that ends a selection still does its work where it
    // landed.
    return QWidget::eventFilter(watched, event);
}

void DismissibleSelectionArea::dismiss()
{
    QList<QLabel*> labels = findChildren<QLabel*>();
    for (auto* label : labels) {
        if (label->hasSelectedText()) {
            label->setSelection(0, 0);
        }
    }
    for (auto* edit : findChildren<QTextEdit*>()) {
        // textCursor() returns a copy, so the change takes effect only through setTextCursor().
        // The cursor keeps its position.
        QTextCursor cursor = edit->textCursor();
        cursor.clearSelection();
        edit->setTextCursor(cursor);
    }
    for (auto* edit : findChildren<QPlainTextEdit*>()) {
        QTextCursor cursor = edit->textCursor();
        cursor.clearSelection();
        edit->setTextCursor(cursor);
    }
    // Focus held by a widget elsewhere is left alone.
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && containsWidget(focused)) {
        focused->clearFocus();
    }
}

} // namespace quillory
