/*
 * Asks through MessageBoxQuestion what to do with text that could not be saved and maps the
 * clicked index to an Answer. Copying and quitting are left to the caller. The indexes follow the
 * answers list: 0 copies, 1 quits, 2 cancels.
 */
#include "presentation/app_shell/unsaved_text_question.h"

#include "presentation/app_shell/message_box_question.h"

namespace quillory {

QCoro::Task<UnsavedTextQuestion::Answer> UnsavedTextQuestion::ask(QWidget* parent, QString cause)
{
    QCoro::Task<std::optional<int>> asking = MessageBoxQuestion::ask(
        parent,
        {
            .objectName = QStringLiteral("unsavedTextBeforeQuitDialog"),
            .title = QStringLiteral("Text not saved"),
            .text = QStringLiteral("Your text could not be saved: %1.").arg(cause),
            .informativeText = QStringLiteral("Copy it to keep it somewhere else, or make room and close "
                                              "Quillory again. Quitting now loses it."),
            .answers = {{QStringLiteral("Copy text"), QStringLiteral("unsavedTextCopyButton"), QMessageBox::ActionRole},
                        {QStringLiteral("Quit anyway"), QStringLiteral("unsavedTextQuitAnywayButton"),
                         QMessageBox::DestructiveRole},
                        {QStringLiteral("Cancel"), QStringLiteral("unsavedTextCancelButton"), QMessageBox::RejectRole}},
            .defaultAnswer = 0,
            .escapeAnswer = 2,
        });
    const std::optional<int> answer = co_await std::move(asking);
    if (answer == 0) {
        co_return Answer::copyText;
    }
    // Losing the text takes an explicit click on index 1; Escape (index 2) and a box that went
    // without an answer both give cancel.
    co_return answer == 1 ? Answer::quitAnyway : Answer::cancel;
}

} // namespace quillory
