#pragma once

#include "core/conversation_status_filter.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace quillory {

class AnchoredDropdownSurface;
class ConversationStatusFilterMenu;

// The opening and closing of the status filter menu under the button that shows a filter, for
// every such button (the sidebar's and the board's): the menu opens under the button only while
// the button is on screen and no menu of it is open, hands every change on at once, and closes by
// its shortcut, a click outside or a chip.
class ConversationStatusFilterMenuOpener final : public QObject {
    Q_OBJECT

public:
    ConversationStatusFilterMenuOpener(QWidget* anchor, QString surfaceKey, QList<QKeySequence> dismissShortcuts);

    bool isOpen() const { return !surface_.isNull(); }
    ConversationStatusFilterMenu* menu() const;

    // A click opens the menu as it is; the keyboard shortcut opens it with the focus on its first
    // option.
    void open(const ConversationStatusFilter& filter, bool focusFirstOption);
    void close();
    // The keyboard shortcut: opens the menu with the focus on its first option, or closes it.
    void toggle(const ConversationStatusFilter& filter);

signals:
    void filterChanged(const quillory::ConversationStatusFilter& filter);
    // The menu opened or closed.
    void openChanged();

private:
    QWidget* anchor_;
    QString surfaceKey_;
    QList<QKeySequence> dismissShortcuts_;
    QPointer<AnchoredDropdownSurface> surface_;
    QPointer<ConversationStatusFilterMenu> menu_;
};

} // namespace quillory
