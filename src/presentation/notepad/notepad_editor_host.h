#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace quillory {

// The editor area's editor of the selected task, as the notepad screen hosts it: told which task
// it shows and whether it may be edited, it reports its caret as a line and a column.
class NotepadEditorHost : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void showConversation(const std::optional<QString>& conversationId, bool readOnly) = 0;
    virtual void focusComposer() = 0;

signals:
    // 1-based line and column of the caret.
    void caretPositionChanged(int line, int column);
};

} // namespace quillory
