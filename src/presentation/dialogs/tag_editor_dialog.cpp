/*
 * Turns the tag list into one line of text for editing and back into a list on saving. The Save
 * button and the submit keys share one handler, which hands the parsed list to onSave through the
 * base class's submit.
 */
#include "presentation/dialogs/tag_editor_dialog.h"

#include "application/workspace/task_actions/tag_editor_text_codec.h"
#include "core/utils/unhandled_error_zone.h"
#include "presentation/dialogs/text_field_context_menu.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {

TagEditorDialog::TagEditorDialog(const QStringList& currentTags, std::function<QCoro::Task<>(QStringList tags)> onSave,
                                 QWidget* parent)
    : AppDialog(QStringLiteral("Edit tags"), parent)
    , onSave_(std::move(onSave))
    , tags_(new QLineEdit(TagEditorTextCodec::format(currentTags)))
{
    setObjectName(QStringLiteral("tagEditorDialog"));
    setMinimumWidth(400);
    tags_->setObjectName(QStringLiteral("tagEditorField"));
    tags_->setPlaceholderText(QStringLiteral("comma, separated, tags"));
    tags_->setAccessibleName(QStringLiteral("Tags"));
    TextFieldContextMenu::install(tags_);
    contentLayout()->addWidget(tags_);

    QPushButton* cancel = addPlainButton(QStringLiteral("Cancel"), QStringLiteral("tagEditorCancelButton"));
    QPushButton* saveButton = addFilledButton(QStringLiteral("Save"), QStringLiteral("tagEditorSaveButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The text is parsed when saving starts, and the list is captured by value with the callback,
    // so later edits do not affect this save. An emptied field is not refused here; its parsed
    // result is saved like any other.
    const auto save = [this] {
        UnhandledErrorZone::guard(
            submit([onSave = onSave_, tags = TagEditorTextCodec::parse(tags_->text())] { return onSave(tags); },
                   QStringLiteral("Could not save tags: ")));
    };
    connect(saveButton, &QPushButton::clicked, this, save);
    // The field has a single line, so plain Enter is free to save.
    setSubmitKeys(SubmitKeys::anyEnter);
    connect(this, &AppDialog::submitRequested, this, save);
    tags_->setFocus(Qt::OtherFocusReason);
}

} // namespace quillory
