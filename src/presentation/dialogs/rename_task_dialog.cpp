/*
 * Edits a title in one field and saves it through an asynchronous callback. Saving goes through
 * the save coroutine, which waits for the base class's submit and then checks how the dialog ended
 * before it calls onCompleted. Cancel calls onCompleted itself after rejecting.
 */
#include "presentation/dialogs/rename_task_dialog.h"

#include "core/utils/unhandled_error_zone.h"
#include "presentation/dialogs/text_field_context_menu.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {

RenameTaskDialog::RenameTaskDialog(const QString& currentTitle, std::function<QCoro::Task<>(QString title)> onRename,
                                   std::function<void()> onCompleted, QWidget* parent)
    : AppDialog(QStringLiteral("Rename task"), parent)
    , onRename_(std::move(onRename))
    , onCompleted_(std::move(onCompleted))
    , title_(new QLineEdit(currentTitle))
{
    setObjectName(QStringLiteral("renameTaskDialog"));
    setMinimumWidth(360);
    title_->setObjectName(QStringLiteral("renameTaskTitleField"));
    title_->setPlaceholderText(QStringLiteral("Task title"));
    title_->setAccessibleName(QStringLiteral("Task title"));
    TextFieldContextMenu::install(title_);
    contentLayout()->addWidget(title_);

    QPushButton* cancel = addPlainButton(QStringLiteral("Cancel"), QStringLiteral("renameTaskCancelButton"));
    QPushButton* saveButton = addFilledButton(QStringLiteral("Save"), QStringLiteral("renameTaskSaveButton"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Copied before closing, so the call below does not depend on the dialog's member. Only
        // this button's handler does so; a plain reject does not reach onCompleted.
        std::function<void()> completed = onCompleted_;
        reject();
        if (completed) {
            completed();
        }
    });
    const auto startSave = [this] { UnhandledErrorZone::guard(save()); };
    connect(saveButton, &QPushButton::clicked, this, startSave);
    setSubmitKeys(SubmitKeys::anyEnter);
    connect(this, &AppDialog::submitRequested, this, startSave);
    title_->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> RenameTaskDialog::save()
{
    // Ignores a further click or Enter while a rename is still running.
    if (isSubmitting()) {
        co_return;
    }
    // The dialog can be destroyed while the coroutine is suspended, so it is watched through a
    // guarded pointer and the callback is kept in a local copy.
    QPointer<RenameTaskDialog> self(this);
    std::function<void()> completed = onCompleted_;
    QCoro::Task<> saving = submit([rename = onRename_, title = title_->text()] { return rename(title); },
                                  QStringLiteral("Could not rename task: "));
    co_await std::move(saving);
    // After the wait, members may be touched only if the dialog still exists. One that was not
    // accepted ends without the callback.
    if (self != nullptr && self->result() == QDialog::Accepted && completed) {
        completed();
    }
}

} // namespace quillory
