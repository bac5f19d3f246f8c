#pragma once

#include "domain/records/projects_table.h"
#include "presentation/dialogs/app_dialog.h"

#include <functional>
#include <vector>

namespace quillory {

// Lets the user choose one of the projects (at least one; the first is chosen at first) to
// delete; Continue hands it to `onContinue` and closes.
class ProjectDeletionSelectionDialog final : public AppDialog {
    Q_OBJECT

public:
    ProjectDeletionSelectionDialog(std::vector<Project> projects, std::function<void(const Project&)> onContinue,
                                   QWidget* parent = nullptr);

    const QString& selectedProjectId() const { return selectedId_; }

private:
    std::vector<Project> projects_;
    QString selectedId_;
};

} // namespace quillory
