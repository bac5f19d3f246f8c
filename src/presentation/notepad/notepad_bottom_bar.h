#pragma once

#include "application/notepad/notepad_task_bar_placement.h"
#include "core/conversation_status_filter.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace quillory {

class ConversationStatusFilterPicker;
class NotepadCompactIconButton;

// The notepad screen's bottom bar: the task-bar toggle, the search toggle, the status filter (with
// the task bar on the left, which lists every task under it), the caret read-out
// (while a task is selected), "New prompt" and the way back to the mode notepad was entered from.
class NotepadBottomBar final : public QWidget {
    Q_OBJECT

public:
    struct State {
        NotepadTaskBarPlacement placement = NotepadTaskBarPlacement::top;
        bool searchShown = false;
        bool hasSelectedTask = false;
        bool transitioning = false;
        QString exitLabel;
        int caretLine = 1;
        int caretColumn = 1;
        ConversationStatusFilter statusFilter = ConversationStatusFilter::all();
    };

    explicit NotepadBottomBar(QWidget* parent = nullptr);

    void show(const State& state);

    // "Ctrl+Alt+Shift+A", or the macOS symbols there.
    static QString taskBarShortcutText();

    ConversationStatusFilterPicker& statusFilterPicker() const { return *statusFilter_; }

signals:
    void toggleTaskBarRequested();
    void toggleSearchRequested();
    void newPromptRequested();
    void exitRequested();
    void statusFilterChanged(const quillory::ConversationStatusFilter& filter);

private:
    NotepadCompactIconButton* toggleTaskBar_;
    NotepadCompactIconButton* search_;
    ConversationStatusFilterPicker* statusFilter_;
    QLabel* caret_;
    QPushButton* newPrompt_;
    QPushButton* exit_;
};

} // namespace quillory
