/*
 * Combines a radio list of projects with a name field and its error line. selectedId_ ties them
 * together: choosing a row changes it, refills the field and clears the error state, and rename
 * uses it to find the project for the request. The Rename button, Enter in the field and the
 * submit keys all lead to rename, which closes the dialog before it calls onRename.
 */
#include "presentation/dialogs/project_rename_dialog.h"

#include "core/utils/text_normalizer.h"
#include "presentation/dialogs/name_field_error.h"
#include "presentation/dialogs/project_radio_list.h"
#include "presentation/dialogs/text_field_context_menu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory {
namespace {

// Falls back to the first project when no id is given or the id is not in the list: for projects
// "a" and "b", "b" is kept while "x" or no id gives "a". The list must not be empty.
QString initialSelection(const std::vector<Project>& projects, const std::optional<QString>& initialId)
{
    const bool listed = initialId && std::any_of(projects.begin(), projects.end(),
                                                 [&](const Project& project) { return project.id == *initialId; });
    return listed ? *initialId : projects.front().id;
}

} // namespace

// The initialisers depend on member order: selectedId_ is looked up in projects_, the field's
// first text needs both of them, and validation_ needs the field and the label.
ProjectRenameDialog::ProjectRenameDialog(std::vector<Project> projects, const std::optional<QString>& initialProjectId,
                                         std::function<void(const ProjectRenameRequest&)> onRename, QWidget* parent)
    : AppDialog(QStringLiteral("Rename project"), parent)
    , projects_(std::move(projects))
    , onRename_(std::move(onRename))
    , selectedId_(initialSelection(projects_, initialProjectId))
    , name_(new QLineEdit(selectedProject().name))
    , error_(new QLabel)
    , validation_(new NameFieldError(name_, error_, QStringLiteral("Project name is required")))
{
    setObjectName(QStringLiteral("renameProjectDialog"));
    auto* intro = new QLabel(QStringLiteral("Choose a project and enter its new name."));
    intro->setTextFormat(Qt::PlainText);
    intro->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* list = new ProjectRadioList(projects_, selectedId_, QStringLiteral("renameProjectSelectionOption-"), 220);
    name_->setObjectName(QStringLiteral("renameProjectNameField"));
    name_->setPlaceholderText(QStringLiteral("Project name"));
    name_->setAccessibleName(QStringLiteral("Project name"));
    TextFieldContextMenu::install(name_);
    error_->setObjectName(QStringLiteral("renameProjectNameError"));
    auto* content = new QWidget;
    content->setFixedWidth(440);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(intro);
    column->addWidget(list);
    column->addWidget(name_);
    column->addWidget(error_);
    contentLayout()->addWidget(content);

    QPushButton* cancel = addPlainButton(QStringLiteral("Cancel"), QStringLiteral("renameProjectCancelButton"));
    QPushButton* renameButton = addFilledButton(QStringLiteral("Rename"), QStringLiteral("renameProjectConfirmButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(renameButton, &QPushButton::clicked, this, &ProjectRenameDialog::rename);
    connect(name_, &QLineEdit::returnPressed, this, &ProjectRenameDialog::rename);
    connect(list, &ProjectRadioList::projectChosen, this, &ProjectRenameDialog::selectProject);
    setSubmitKeys(SubmitKeys::controlEnter);
    connect(this, &AppDialog::submitRequested, this, &ProjectRenameDialog::rename);
    name_->setFocus(Qt::OtherFocusReason);
}

// Returns a reference into projects_, so it holds only while that vector is unchanged. There is no
// check for a miss, so selectedId_ must always be the id of a listed project.
const Project& ProjectRenameDialog::selectedProject() const
{
    return *std::find_if(projects_.begin(), projects_.end(),
                         [this](const Project& project) { return project.id == selectedId_; });
}

void ProjectRenameDialog::selectProject(const QString& projectId)
{
    // Choosing the current project again must not overwrite a name that is being edited.
    if (projectId == selectedId_) {
        return;
    }
    selectedId_ = projectId;
    name_->setText(selectedProject().name);
    name_->selectAll();
    // setText has already refreshed the error line if the text changed. Clearing the flag as well
    // means that emptying the new name shows no error until the next blank submission.
    validation_->reset();
    name_->setFocus(Qt::OtherFocusReason);
}

void ProjectRenameDialog::rename()
{
    // Several signals lead here, so one that arrives after the dialog was accepted or hidden must
    // not send a second request.
    if (result() == QDialog::Accepted || !isVisible()) {
        return;
    }
    // The check uses the normalised name, so a field holding only spaces counts as blank and the
    // dialog stays open.
    const QString name = TextNormalizer::normalizeComparableText(name_->text());
    if (name.isEmpty()) {
        validation_->showError();
        return;
    }
    // An unchanged name is not refused here: the editor leaves it as it is.
    const ProjectRenameRequest request{.project = selectedProject(), .name = name};
    // The request holds its own copies of the project and name, so the callback does not depend on
    // the selection or the field.
    accept();
    if (onRename_) {
        onRename_(request);
    }
}

} // namespace quillory
