/*
 * Builds the name form and turns a click on Create, Enter in the field or the submit keys into one
 * call of create. That method drops repeated requests, sends blank names to the error line, and
 * passes any other name to the base class's submit, which runs onCreate.
 */
#include "presentation/dialogs/new_project_dialog.h"

#include "core/utils/text_normalizer.h"
#include "core/utils/unhandled_error_zone.h"
#include "presentation/dialogs/name_field_error.h"
#include "presentation/dialogs/text_field_context_menu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {

// The name field and error label must be initialised before validation_, whose constructor uses
// both.
NewProjectDialog::NewProjectDialog(std::function<QCoro::Task<>(QString name)> onCreate, QWidget* parent)
    : AppDialog(QStringLiteral("New project"), parent)
    , onCreate_(std::move(onCreate))
    , name_(new QLineEdit)
    , error_(new QLabel)
    , validation_(new NameFieldError(name_, error_, QStringLiteral("Project name is required")))
{
    setObjectName(QStringLiteral("newProjectDialog"));
    setMinimumWidth(360);
    name_->setObjectName(QStringLiteral("newProjectNameField"));
    name_->setPlaceholderText(QStringLiteral("Project name"));
    name_->setAccessibleName(QStringLiteral("Project name"));
    error_->setObjectName(QStringLiteral("newProjectNameError"));
    TextFieldContextMenu::install(name_);
    contentLayout()->addWidget(name_);
    contentLayout()->addWidget(error_);

    QPushButton* cancel = addPlainButton(QStringLiteral("Cancel"), QStringLiteral("newProjectCancelButton"));
    QPushButton* createButton = addFilledButton(QStringLiteral("Create"), QStringLiteral("newProjectCreateButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(createButton, &QPushButton::clicked, this, &NewProjectDialog::create);
    // The submit keys set below do not include plain Enter, so the field's own signal covers it.
    connect(name_, &QLineEdit::returnPressed, this, &NewProjectDialog::create);
    setSubmitKeys(SubmitKeys::controlEnter);
    connect(this, &AppDialog::submitRequested, this, &NewProjectDialog::create);
    name_->setFocus(Qt::OtherFocusReason);
}

void NewProjectDialog::create()
{
    // A second Enter or click while a creation is still running must not start another one.
    if (isSubmitting()) {
        return;
    }
    // Outer whitespace goes before the check, so "  Plans " is created as "Plans".
    const QString name = TextNormalizer::trim(name_->text());
    if (name.isEmpty()) {
        validation_->showError();
        return;
    }
    // The callback and the name are captured by value, so the operation does not read the field
    // again.
    UnhandledErrorZone::guard(
        submit([onCreate = onCreate_, name] { return onCreate(name); }, QStringLiteral("Could not create project: ")));
}

} // namespace quillory
