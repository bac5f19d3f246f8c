#pragma once

#include "presentation/dialogs/app_dialog.h"

#include <functional>

class QLineEdit;

namespace quillory {

// Edits a task's title. Save (or any Enter) hands the text as typed to `onRename` and closes once
// it has been applied; `onCompleted` runs after a close through Save or Cancel, not after Escape.
class RenameTaskDialog final : public AppDialog {
    Q_OBJECT

public:
    RenameTaskDialog(const QString& currentTitle, std::function<QCoro::Task<>(QString title)> onRename,
                     std::function<void()> onCompleted = {}, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return title_; }

private:
    QCoro::Task<> save();

    std::function<QCoro::Task<>(QString)> onRename_;
    std::function<void()> onCompleted_;
    QLineEdit* title_;
};

} // namespace quillory
