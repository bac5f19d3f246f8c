#pragma once

#include "presentation/dialogs/app_dialog.h"

#include <functional>

class QLabel;
class QLineEdit;

namespace quillory {

class NameFieldError;

// Asks for a new project's name. A blank name is refused with "Project name is required"; a
// trimmed name is handed to `onCreate`, and the dialog closes once it has completed. Enter in the
// field, Control+Enter or Meta+Enter create.
class NewProjectDialog final : public AppDialog {
    Q_OBJECT

public:
    explicit NewProjectDialog(std::function<QCoro::Task<>(QString name)> onCreate, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QLabel* errorLabel() const { return error_; }

private:
    void create();

    std::function<QCoro::Task<>(QString)> onCreate_;
    QLineEdit* name_;
    QLabel* error_;
    NameFieldError* validation_;
};

} // namespace quillory
