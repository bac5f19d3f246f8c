/*
 * Edits notes as multi-line plain text in a field whose height is bounded by the font's line
 * spacing. Save and the submit keys share one handler, which takes the current text and hands it
 * to onSave through the base class's submit.
 */
#include "presentation/dialogs/task_notes_dialog.h"

#include "core/utils/unhandled_error_zone.h"
#include "presentation/dialogs/text_field_context_menu.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {

TaskNotesDialog::TaskNotesDialog(const QString& notes, std::function<QCoro::Task<>(QString notes)> onSave,
                                 QWidget* parent)
    : AppDialog(QStringLiteral("Task notes"), parent)
    , onSave_(std::move(onSave))
    , notes_(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("taskNotesDialog"));
    notes_->setObjectName(QStringLiteral("taskNotesField"));
    notes_->setAccessibleName(QStringLiteral("Task notes"));
    notes_->setPlainText(notes);
    notes_->setPlaceholderText(QStringLiteral("Add task details, links, dependencies, and reminders\u2026"));
    // Tab moves on to the buttons instead of inserting a tab character.
    notes_->setTabChangesFocus(true);
    notes_->setFixedWidth(kFieldWidth);
    // Six lines at least and twelve at most; longer notes scroll.
    const int line = notes_->fontMetrics().lineSpacing();
    // The frame and the document margin each count twice, for top and bottom. With a line of 16, a
    // frame of 1 and a margin of 4, this is 10, giving heights from 106 to 202.
    const int frame = 2 * notes_->frameWidth() + int(2 * notes_->document()->documentMargin());
    notes_->setMinimumHeight(6 * line + frame);
    notes_->setMaximumHeight(12 * line + frame);
    TextFieldContextMenu::install(notes_);
    contentLayout()->addWidget(notes_);

    QPushButton* cancel = addPlainButton(QStringLiteral("Cancel"), QStringLiteral("taskNotesCancelButton"));
    QPushButton* saveButton = addFilledButton(QStringLiteral("Save"), QStringLiteral("taskNotesSaveButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    const auto save = [this] {
        UnhandledErrorZone::guard(submit([onSave = onSave_, text = notes_->toPlainText()] { return onSave(text); },
                                         QStringLiteral("Could not save task notes: ")));
    };
    connect(saveButton, &QPushButton::clicked, this, save);
    // Plain Enter has to stay free for starting a new line in the notes.
    setSubmitKeys(SubmitKeys::controlEnter);
    connect(this, &AppDialog::submitRequested, this, save);
    notes_->setFocus(Qt::OtherFocusReason);
}

} // namespace quillory
