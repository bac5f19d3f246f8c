#pragma once

#include "presentation/dialogs/app_dialog.h"

#include <functional>

class QPlainTextEdit;

namespace quillory {

// Edits a task's free notes. Enter inserts a line break; Save, Control+Enter or Meta+Enter hand
// the text as typed to `onSave` and close once it has been stored.
class TaskNotesDialog final : public AppDialog {
    Q_OBJECT

public:
    static constexpr int kFieldWidth = 560;

    TaskNotesDialog(const QString& notes, std::function<QCoro::Task<>(QString notes)> onSave,
                    QWidget* parent = nullptr);

    QPlainTextEdit* notesField() const { return notes_; }

private:
    std::function<QCoro::Task<>(QString)> onSave_;
    QPlainTextEdit* notes_;
};

} // namespace quillory
