#pragma once

#include "domain/records/projects_table.h"
#include "presentation/dialogs/app_dialog.h"

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

namespace quillory {

class NameFieldError;
class ProjectRadioList;

// The project the user chose to rename and its new name in comparable form (never empty).
struct ProjectRenameRequest {
    Project project;
    QString name;
};

// Lets the user choose one of the projects (at least one) and type its new name. Choosing
// another project puts that project's name in the field, fully selected. Rename, Enter in the
// field, Control+Enter or Meta+Enter hand the request to `onRename` and close.
class ProjectRenameDialog final : public AppDialog {
    Q_OBJECT

public:
    ProjectRenameDialog(std::vector<Project> projects, const std::optional<QString>& initialProjectId,
                        std::function<void(const ProjectRenameRequest&)> onRename, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QLabel* errorLabel() const { return error_; }
    const QString& selectedProjectId() const { return selectedId_; }

private:
    void selectProject(const QString& projectId);
    void rename();
    const Project& selectedProject() const;

    std::vector<Project> projects_;
    std::function<void(const ProjectRenameRequest&)> onRename_;
    QString selectedId_;
    QLineEdit* name_;
    QLabel* error_;
    NameFieldError* validation_;
};

} // namespace quillory
