/*
 * Puts two questions about the library file through MessageBoxQuestion and turns the index of the
 * clicked answer into a result. Both only report the choice; writing back or quitting is left to
 * the caller. The indexes follow the order of each answers list, so reordering a list means
 * changing its default, its escape answer and the comparisons after the wait.
 */
#include "presentation/app_shell/library_file_moved_dialog.h"

#include "presentation/app_shell/message_box_question.h"

namespace quillory {
namespace {

const QString kTitle = QStringLiteral("Library file moved");
const QString kText = QStringLiteral("Quillory can no longer save to its library file.");

} // namespace

// Enter picks "Write library back" (index 1) and Escape picks "Not now" (index 0).
QCoro::Task<bool> LibraryFileMovedDialog::ask(QWidget* parent, QString message)
{
    QCoro::Task<std::optional<int>> asking = MessageBoxQuestion::ask(
        parent, {
                    .objectName = QStringLiteral("libraryFileMovedDialog"),
                    .title = kTitle,
                    .text = kText,
                    .informativeText = message,
                    .answers = {{QStringLiteral("Not now"), QStringLiteral("libraryFileMovedLaterButton"),
                                 QMessageBox::RejectRole},
                                {QStringLiteral("Write library back"),
                                 QStringLiteral("libraryFileMovedWriteBackButton"), QMessageBox::AcceptRole}},
                    .defaultAnswer = 1,
                    .escapeAnswer = 0,
                });
    // QCoro tasks start at once, so the box is already open here; this line only waits for the
    // answer.
    const std::optional<int> answer = co_await std::move(asking);
    // An empty optional never equals 1, so a box that went without an answer counts as no.
    co_return answer == 1;
}

// "Write back" is index 0 here but 1 in ask(), so the comparisons of the two methods are not
// interchangeable. The warning added to the message begins with a space because it follows the
// caller's sentence.
QCoro::Task<LibraryFileMovedDialog::QuitAnswer> LibraryFileMovedDialog::askBeforeQuitting(QWidget* parent,
                                                                                          QString message)
{
    QCoro::Task<std::optional<int>> asking = MessageBoxQuestion::ask(
        parent,
        {
            .objectName = QStringLiteral("libraryWriteBackBeforeQuitDialog"),
            .title = kTitle,
            .text = kText,
            .informativeText = message + QStringLiteral(" Quitting without writing the library back loses everything "
                                                        "in it."),
            .answers = {{QStringLiteral("Write back"), QStringLiteral("libraryWriteBackBeforeQuitButton"),
                         QMessageBox::AcceptRole},
                        {QStringLiteral("Quit without saving"), QStringLiteral("libraryQuitWithoutSavingButton"),
                         QMessageBox::DestructiveRole},
                        {QStringLiteral("Cancel"), QStringLiteral("libraryWriteBackCancelButton"),
                         QMessageBox::RejectRole}},
            .defaultAnswer = 0,
            .escapeAnswer = 2,
        });
    const std::optional<int> answer = co_await std::move(asking);
    if (answer == 0) {
        co_return QuitAnswer::writeBack;
    }
    // Only a click on index 1 gives up the library; index 2 and no answer at all both end as
    // cancel.
    co_return answer == 1 ? QuitAnswer::quitWithoutSaving : QuitAnswer::cancel;
}

} // namespace quillory
