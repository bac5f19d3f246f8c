#pragma once

#include <QDialog>

namespace quillory {

// Asks before something is deleted for good: a title, a message and "Cancel" beside "Delete".
// Only "Delete" accepts; "Cancel", Escape or closing the window rejects. Open it with open()
// and continue on finished(): it is window-modal, never a nested event loop.
class DeleteConfirmationDialog final : public QDialog {
    Q_OBJECT

public:
    DeleteConfirmationDialog(const QString& title, const QString& message, QWidget* parent = nullptr);
};

} // namespace quillory
