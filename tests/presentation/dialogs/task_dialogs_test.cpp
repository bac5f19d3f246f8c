/*
 * Drives the dialogs for creating, renaming, tagging, annotating and deleting with key presses and
 * clicks, then checks what reaches their callbacks. Dialogs that save get a callback returning a
 * coroutine; PendingSaves records the value and suspends until the test emits finish, so a test
 * can act while the save is still running. Failures surface as toasts in the one
 * AppToastController of the process, which is why it is cleared beforehand. QPointer guards tell a
 * dialog that stayed open from one that closed and was deleted.
 */
#include "presentation/dialogs/delete_confirmation_dialog.h"
#include "presentation/dialogs/new_project_dialog.h"
#include "presentation/dialogs/new_task_dialog.h"
#include "presentation/dialogs/pending_saves.h"
#include "presentation/dialogs/rename_task_dialog.h"
#include "presentation/dialogs/tag_editor_dialog.h"
#include "presentation/dialogs/task_notes_dialog.h"
#include "presentation/toast/app_toast_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// An empty string stands for no toast at all, so a missing toast fails a comparison instead of
// crashing.
QString shownToast()
{
    const auto& current = AppToastController::instance().current();
    return current ? current->message : QString();
}

class TaskDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The controller outlives each test, so a toast left by an earlier one would otherwise
        // still be current.
        AppToastController::instance().clear();
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Returns the type it was given, so callers need no cast. The window is activated because
    // focus changes take effect only in an active window, and the short wait lets the queued
    // events run.
    template <class Dialog> Dialog* opened(Dialog* dialog)
    {
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        dialog->activateWindow();
        QTest::qWait(1);
        return dialog;
    }

    QWidget host;
    PendingSaves saves;
};

TEST_F(TaskDialogsTest, NewTaskPriorityFieldKeepsOneDigitFromOneToFive)
{
    std::optional<NewTaskDialogResult> result;
    auto* dialog = opened(new NewTaskDialog([&](const NewTaskDialogResult& value) { result = value; }, &host));
    QLineEdit* priority = dialog->priorityField();
    priority->setFocus();
    // Gives the event loop a turn, so the selection made on focus is in place before the digit is
    // typed.
    QTest::qWait(1);
    // Focusing selects the default, so a typed digit replaces it.
    QTest::keyClicks(priority, QStringLiteral("5"));
    EXPECT_EQ(priority->text(), QStringLiteral("5"));
    // 7 and 0 are out of range and "a" is no digit. 2 would be valid, but the field already holds
    // its one digit.
    for (const QString& refused :
         {QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("a"), QStringLiteral("2")}) {
        QTest::keyClicks(priority, refused);
        EXPECT_EQ(priority->text(), QStringLiteral("5")) << refused.toStdString();
    }
    // Cleared and left, it shows the default again.
    priority->selectAll();
    // An empty field is allowed while editing; the default 3 returns only when the focus leaves,
    // as the next lines show.
    QTest::keyClick(priority, Qt::Key_Backspace);
    EXPECT_EQ(priority->text(), QString());
    dialog->titleField()->setFocus();
    EXPECT_EQ(priority->text(), QStringLiteral("3"));
    EXPECT_FALSE(result);
}

TEST_F(TaskDialogsTest, NewTaskConfirmsWithAnyEnterOnceWithTheTitleAsTypedAndAnEmptyPriorityAsThree)
{
    int confirmations = 0;
    NewTaskDialogResult result;
    auto* dialog = opened(new NewTaskDialog(
        [&](const NewTaskDialogResult& value) {
            // Counted, because the stored result alone would look the same after a second
            // confirmation.
            ++confirmations;
            result = value;
        },
        &host));
    QPointer<NewTaskDialog> alive(dialog);
    QTest::keyClicks(dialog->titleField(), QStringLiteral("   "));
    dialog->priorityField()->clear();
    // Both presses arrive without the event loop running in between, so the dialog still exists
    // for the second one and has to ignore it. The field is empty at this point and must be
    // reported as 3.
    QTest::keyClick(dialog->priorityField(), Qt::Key_Enter, Qt::ShiftModifier);
    QTest::keyClick(dialog->priorityField(), Qt::Key_Return);
    EXPECT_EQ(confirmations, 1);
    // The title is neither trimmed nor refused here, unlike the name in the new project dialog.
    EXPECT_EQ(result.title, QStringLiteral("   "));
    EXPECT_EQ(result.priority, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive == nullptr; }));
}

TEST_F(TaskDialogsTest, NewProjectRefusesABlankNameAndCreatesOnceWhileTheCreationRuns)
{
    // The returned task stays suspended until finish is emitted, which keeps the creation running
    // through the repeated attempts below.
    auto* dialog = opened(new NewProjectDialog([this](QString name) { return saves.save(std::move(name)); }, &host));
    QPointer<NewProjectDialog> alive(dialog);
    QLineEdit* name = dialog->nameField();
    QTest::keyClicks(name, QStringLiteral("   "));
    QTest::keyClick(name, Qt::Key_Return);
    // The blank name is stopped in the dialog, before the callback is called.
    EXPECT_TRUE(saves.received.isEmpty());
    EXPECT_TRUE(dialog->errorLabel()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("Project name is required"));
    // The error follows the text from now on.
    QTest::keyClicks(name, QStringLiteral("W"));
    EXPECT_FALSE(dialog->errorLabel()->isVisibleTo(dialog));
    // Removing the W leaves the three spaces, which count as blank, so the error returns without
    // another attempt to create.
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_TRUE(dialog->errorLabel()->isVisibleTo(dialog));

    // The three spaces are still in the field, so it now holds four spaces, "Work" and one more
    // space. The callback must get just "Work".
    QTest::keyClicks(name, QStringLiteral(" Work "));
    QTest::keyClick(name, Qt::Key_Return, Qt::ControlModifier);
    // The second of three attempts made while the first creation is still suspended; neither this
    // one nor the next may reach the callback.
    dialog->findChild<QPushButton*>(QStringLiteral("newProjectCreateButton"))->click();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(saves.received, QStringList{QStringLiteral("Work")});
    emit saves.finish();
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive == nullptr; }));
}

// Every dialog that saves through a call keeps its text and stays open when the save fails, and
// accepts another try afterwards.
TEST_F(TaskDialogsTest, AFailedSaveShowsAnErrorToastAndKeepsTheDialogOpenForAnotherTry)
{
    // open builds a dialog that saves into the given PendingSaves, submit presses the key that
    // this dialog saves on, and leadIn is the text its toast puts before the error.
    struct Case {
        const char* name;
        std::function<AppDialog*(QWidget*, PendingSaves&)> open;
        std::function<void(AppDialog*)> submit;
        QString leadIn;
    };
    const Case cases[] = {
        {"rename",
         [](QWidget* host, PendingSaves& saves) {
             // The parameters hide the fixture's host and saves, so this dialog saves into the
             // object passed in. That object is captured by reference and must outlive the dialog.
             return new RenameTaskDialog(
                 QStringLiteral("Old"), [&saves](QString title) { return saves.save(title); }, {}, host);
         },
         [](AppDialog* dialog) {
             // The cast holds because open in the same case created exactly this type; the same
             // goes for the casts in the other cases.
             QTest::keyClick(static_cast<RenameTaskDialog*>(dialog)->titleField(), Qt::Key_Return);
         },
         QStringLiteral("Could not rename task: ")},
        {"notes",
         [](QWidget* host, PendingSaves& saves) {
             return new TaskNotesDialog(
                 QStringLiteral("a\nb"), [&saves](QString notes) { return saves.save(notes); }, host);
         },
         [](AppDialog* dialog) {
             // Needs Control, since a plain Return only adds a line break to the notes.
             QTest::keyClick(static_cast<TaskNotesDialog*>(dialog)->notesField(), Qt::Key_Return, Qt::ControlModifier);
         },
         QStringLiteral("Could not save task notes: ")},
        {"tags",
         [](QWidget* host, PendingSaves& saves) {
             // The tags come as a list and are joined, because PendingSaves records one string for
             // each save.
             return new TagEditorDialog(
                 {QStringLiteral("ui")}, [&saves](QStringList tags) { return saves.save(tags.join('|')); }, host);
         },
         [](AppDialog* dialog) { QTest::keyClick(static_cast<TagEditorDialog*>(dialog)->tagsField(), Qt::Key_Return); },
         QStringLiteral("Could not save tags: ")},
        {"project",
         [](QWidget* host, PendingSaves& saves) {
             auto* dialog = new NewProjectDialog([&saves](QString name) { return saves.save(name); }, host);
             // The name must not be blank, or the dialog would refuse it and no save would start.
             dialog->nameField()->setText(QStringLiteral("Work"));
             return dialog;
         },
         [](AppDialog* dialog) {
             QTest::keyClick(static_cast<NewProjectDialog*>(dialog)->nameField(), Qt::Key_Return);
         },
         QStringLiteral("Could not create project: ")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A fresh one for each case, so finish wakes only this dialog's save and the count starts
        // at zero.
        PendingSaves pending;
        pending.fail = true;
        AppToastController::instance().clear();
        AppDialog* dialog = opened(item.open(&host, pending));
        QPointer<AppDialog> alive(dialog);
        item.submit(dialog);
        // Sent while the first save is suspended, so it must be ignored; the count below stays at
        // 1.
        item.submit(dialog);
        ASSERT_EQ(pending.received.size(), 1);
        // The save resumes with fail set and throws "disk full", which the dialog has to catch and
        // report.
        emit pending.finish();
        // Gives the error time to arrive. A dialog that wrongly closed would also be deleted in
        // this time, so the next check would notice.
        QTest::qWait(10);
        ASSERT_NE(alive, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        // Must be reset after a failure, or the second try below would be ignored like the
        // repeated key press.
        EXPECT_FALSE(dialog->isSubmitting());
        EXPECT_EQ(shownToast(), item.leadIn + QStringLiteral("disk full"));
        // Ready for another try, with the same text.
        pending.fail = false;
        // fail has been cleared by now; save reads it only after finish, so this try succeeds.
        item.submit(dialog);
        ASSERT_EQ(pending.received.size(), 2);
        // An equal value shows that the failed save left the text in the field untouched.
        EXPECT_EQ(pending.received[1], pending.received[0]);
        emit pending.finish();
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive == nullptr; }));
    }
}

TEST_F(TaskDialogsTest, NotesTakeEnterAsALineBreakAndSaveOnControlEnter)
{
    auto* dialog = opened(new TaskNotesDialog(
        QString(), [this](QString notes) { return saves.save(notes); }, &host));
    QPlainTextEdit* field = dialog->notesField();
    QTest::keyClicks(field, QStringLiteral("first"));
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, QStringLiteral("second"));
    EXPECT_TRUE(saves.received.isEmpty());
    // Meta is accepted as well as Control. On macOS Qt reports the Control key as Meta and the
    // Command key as Control.
    QTest::keyClick(field, Qt::Key_Enter, Qt::MetaModifier);
    EXPECT_EQ(saves.received, QStringList{QStringLiteral("first\nsecond")});
    emit saves.finish();
}

TEST_F(TaskDialogsTest, RenameReportsItsCompletionAfterSaveAndCancelButNotAfterEscape)
{
    struct Case {
        const char* name;
        std::function<void(RenameTaskDialog*, PendingSaves&)> close;
        bool completed;
    };
    // Cancel counts as completed although nothing was saved, while Escape does not.
    const Case cases[] = {
        {"save",
         [](RenameTaskDialog* dialog, PendingSaves& saves) {
             // The click starts the save and leaves it suspended; finish then lets it succeed, so
             // the dialog can close.
             dialog->findChild<QPushButton*>(QStringLiteral("renameTaskSaveButton"))->click();
             emit saves.finish();
         },
         true},
        {"cancel",
         [](RenameTaskDialog* dialog, PendingSaves&) {
             dialog->findChild<QPushButton*>(QStringLiteral("renameTaskCancelButton"))->click();
         },
         true},
        {"escape",
         [](RenameTaskDialog* dialog, PendingSaves&) { QTest::keyClick(dialog->titleField(), Qt::Key_Escape); }, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        PendingSaves pending;
        bool completed = false;
        auto* dialog = opened(new RenameTaskDialog(
            QStringLiteral("Old"), [&pending](QString title) { return pending.save(title); },
            [&completed] { completed = true; }, &host));
        QPointer<RenameTaskDialog> alive(dialog);
        item.close(dialog, pending);
        // completed is read only once the dialog is gone, so a callback that comes late is still
        // seen.
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive == nullptr; }));
        EXPECT_EQ(completed, item.completed);
    }
}

TEST_F(TaskDialogsTest, DeleteConfirmationAcceptsOnlyTheDeleteButton)
{
    struct Case {
        const char* name;
        std::function<void(DeleteConfirmationDialog*)> answer;
        int result;
    };
    const Case cases[] = {
        {"delete", [](DeleteConfirmationDialog* dialog) { dialog->deleteButton()->click(); }, QDialog::Accepted},
        {"cancel",
         [](DeleteConfirmationDialog* dialog) {
             dialog->findChild<QPushButton*>(QStringLiteral("deleteConfirmationCancelButton"))->click();
         },
         QDialog::Rejected},
        {"escape", [](DeleteConfirmationDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); },
         QDialog::Rejected},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        auto* dialog = opened(new DeleteConfirmationDialog(
            QStringLiteral("Delete task?"), DeleteConfirmationDialog::taskMessage(QStringLiteral("x"), true), &host));
        // Empty until the dialog finishes. A plain int of 0 could not be told from
        // QDialog::Rejected, which is 0.
        std::optional<int> result;
        // Connected before the answer is given, because finished is emitted during the click or
        // key press and is checked right after it.
        QObject::connect(dialog, &QDialog::finished, [&result](int code) { result = code; });
        item.answer(dialog);
        EXPECT_EQ(result, item.result);
        // Lets the events queued by closing run before the next dialog opens.
        QTest::qWait(1);
    }
}

TEST(DeleteConfirmationMessageTest, ShowsTheNameInBoldAmberAsPlainText)
{
    // The message is rich text, so the name must be escaped: its angle brackets and ampersand turn
    // into entities and appear as typed instead of being read as markup.
    EXPECT_EQ(DeleteConfirmationDialog::taskMessage(QStringLiteral("<b>Plan</b> & do"), true),
              QStringLiteral("Are you sure you want to delete task <span style=\"font-weight:700; color:#FFC857;\">"
                             "&lt;b&gt;Plan&lt;/b&gt; &amp; do</span>? All prompts and attachments in it will be "
                             "removed."));
    // The flag picks the highlight colour: true gives #FFC857 above, false gives the darker
    // #9D5D00 here.
    EXPECT_EQ(DeleteConfirmationDialog::projectMessage(QStringLiteral("Work"), false),
              QStringLiteral("Delete <span style=\"font-weight:700; color:#9D5D00;\">Work</span>?<br><br>Its tasks "
                             "will be deleted."));
}

} // namespace
} // namespace quillory
