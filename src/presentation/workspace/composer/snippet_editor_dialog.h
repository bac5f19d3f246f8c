#pragma once

#include "application/workspace/snippet_draft.h"
#include "domain/records/snippets_table.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quillory {

class SnippetLibraryController;
class WorkspaceWork;

// Creates or edits one snippet. Problems show under the fields only after a save attempt found
// some; from then on every change judges the fields again. A failed save clears the running
// mark, reports the failure and keeps the dialog open with its text.
class SnippetEditorDialog final : public QDialog {
    Q_OBJECT

public:
    static inline const QString kSaveFailedLeadIn = QStringLiteral("Could not save the snippet: ");

    // The save runs as `work`, which the workspace waits for before it goes.
    SnippetEditorDialog(SnippetLibraryController& library, const std::optional<Snippet>& snippet, WorkspaceWork& work,
                        QWidget* parent = nullptr);

    // Saves, like the Save button and Ctrl+Enter.
    void save();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The content field would take Ctrl+Enter as a line break; it saves here as everywhere.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool isSaveKey(const QKeyEvent* event);
    SnippetDraft draft() const;
    void showProblems();

    SnippetLibraryController& library_;
    WorkspaceWork& work_;
    std::optional<QString> snippetId_;
    QLineEdit* title_;
    QPlainTextEdit* content_;
    QCheckBox* include_;
    QWidget* orderRow_;
    QLineEdit* order_;
    QLabel* titleProblem_;
    QLabel* contentProblem_;
    QLabel* orderProblem_;
    QPushButton* saveButton_;
    bool isSaving_ = false;
    bool showsProblems_ = false;
};

} // namespace quillory
