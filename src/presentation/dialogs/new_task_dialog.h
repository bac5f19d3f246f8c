#pragma once

#include "application/workspace/controls/new_task_dialog_result.h"
#include "presentation/dialogs/app_dialog.h"

#include <functional>

class QLineEdit;

namespace quillory {

// Asks for a new task's title and priority. It never refuses: an empty title is allowed, and an
// empty priority field stands for the default. Any Enter confirms.
class NewTaskDialog final : public AppDialog {
    Q_OBJECT

public:
    explicit NewTaskDialog(std::function<void(const NewTaskDialogResult&)> onConfirm, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return title_; }
    QLineEdit* priorityField() const { return priority_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void confirm();
    void restoreDefaultPriorityIfNeeded();

    std::function<void(const NewTaskDialogResult&)> onConfirm_;
    QLineEdit* title_;
    QLineEdit* priority_;
};

} // namespace quillory
