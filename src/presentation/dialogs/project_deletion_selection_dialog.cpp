/*
 * Shows the projects as a radio list and keeps the id of the chosen one in selectedId_, which the
 * list's signal updates. Continue looks that id up in the dialog's own copy of the projects,
 * accepts the dialog and then passes the project on.
 */
#include "presentation/dialogs/project_deletion_selection_dialog.h"

#include "presentation/dialogs/project_radio_list.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory {

// `projects` must not be empty, because the first one gives the starting selection. projects_ must
// also stay declared before selectedId_, which is initialised from it.
ProjectDeletionSelectionDialog::ProjectDeletionSelectionDialog(std::vector<Project> projects,
                                                               std::function<void(const Project&)> onContinue,
                                                               QWidget* parent)
    : AppDialog(QStringLiteral("Delete project"), parent)
    , projects_(std::move(projects))
    , selectedId_(projects_.front().id)
{
    setObjectName(QStringLiteral("deleteProjectSelectionDialog"));
    auto* intro = new QLabel(QStringLiteral("Choose a project to delete. Its tasks will be deleted."));
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    intro->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* list = new ProjectRadioList(projects_, selectedId_, QStringLiteral("deleteProjectSelectionOption-"), 240);
    auto* content = new QWidget;
    content->setFixedWidth(420);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(intro);
    column->addWidget(list);
    contentLayout()->addWidget(content);

    QPushButton* cancel =
        addPlainButton(QStringLiteral("Cancel"), QStringLiteral("deleteProjectSelectionCancelButton"));
    QPushButton* next =
        addFilledButton(QStringLiteral("Continue"), QStringLiteral("deleteProjectSelectionContinueButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list, &ProjectRadioList::projectChosen, this, [this](const QString& id) { selectedId_ = id; });
    connect(next, &QPushButton::clicked, this, [this, onContinue = std::move(onContinue)] {
        // The lookup has no check for a miss: selectedId_ comes from projects_ or from a row built
        // from it. With ids "a" and "b", it starts as "a", and choosing the second row makes this
        // find "b".
        const auto chosen = std::find_if(projects_.begin(), projects_.end(),
                                         [this](const Project& project) { return project.id == selectedId_; });
        const Project project = *chosen;
        accept();
        if (onContinue) {
            onContinue(project);
        }
    });
}

} // namespace quillory
