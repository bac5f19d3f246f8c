/*
 * Asks the user about an account deletion in two separate dialogs, each a coroutine that opens its
 * dialog, waits for it to close and translates the close code into an answer. The buttons do
 * nothing but close the dialog with their own code. Whatever is not an explicit consent becomes
 * cancel or false, and the deletion request itself is left to the caller.
 */
#include "presentation/account/account_deletion_dialogs.h"

#include "presentation/dialogs/app_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::AccountDeletionDialogs {
namespace {

// The value 1 is left out because QDialog uses it for Accepted. A dialog that closed with 1 would
// match no button here and count as cancelled.
enum Code { cancelCode = 0, backupCode = 2, continueCode = 3, confirmCode = 4 };

// Builds the part both dialogs share; the caller adds buttons and opens it. The key becomes the
// object name, and the text label gets the key plus "Text", as in
// "accountDeletionIntroDialogText".
AppDialog* dialogWith(const QString& key, const QString& title, const QString& text, QWidget* parent)
{
    auto* dialog = new AppDialog(title, parent);
    dialog->setObjectName(key);
    auto* label = new QLabel(text);
    label->setObjectName(key + QStringLiteral("Text"));
    // Plain text keeps Qt from guessing at markup, so the wording and its blank lines appear as
    // written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    dialog->contentLayout()->addWidget(label);
    dialog->setMinimumWidth(440);
    return dialog;
}

} // namespace

QCoro::Task<IntroChoice> showIntro(QWidget* parent)
{
    AppDialog* dialog = dialogWith(
        QStringLiteral("accountDeletionIntroDialog"), QStringLiteral("Request account deletion?"),
        QStringLiteral(
            "This will request deletion of your account and server-synchronized library data. Deletion may "
            "take up to 30 days.\n\n"
            "You will be logged out and normal sync access will be disabled while the request is pending.\n\n"
            "Back up anything you want to keep before continuing. This does not cancel subscriptions "
            "managed by Apple, Google, or another store."),
        parent);
    QPushButton* cancel =
        dialog->addPlainButton(QStringLiteral("Cancel"), QStringLiteral("accountDeletionCancelButton"));
    QPushButton* backup =
        dialog->addPlainButton(QStringLiteral("Back up first"), QStringLiteral("accountDeletionBackupFirstButton"));
    QPushButton* proceed =
        dialog->addFilledButton(QStringLiteral("Continue"), QStringLiteral("accountDeletionContinueButton"));
    // With the dialog as context object, the connection ends when the dialog is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(cancelCode); });
    QObject::connect(backup, &QPushButton::clicked, dialog, [dialog] { dialog->done(backupCode); });
    QObject::connect(proceed, &QPushButton::clicked, dialog, [dialog] { dialog->done(continueCode); });
    dialog->open();
    // The coroutine is suspended here while the event loop goes on. Only the result is used
    // afterwards, not the dialog pointer.
    const std::optional<int> result = co_await AppDialog::closed(dialog);
    // An empty result equals no code, so a dialog that ended without one falls through both tests
    // to cancel.
    if (result == backupCode) {
        co_return IntroChoice::backupFirst;
    }
    if (result == continueCode) {
        co_return IntroChoice::continueRequest;
    }
    co_return IntroChoice::cancel;
}

QCoro::Task<bool> showFinalConfirmation(QWidget* parent)
{
    AppDialog* dialog =
        dialogWith(QStringLiteral("accountDeletionConfirmDialog"), QStringLiteral("Confirm deletion request"),
                   QStringLiteral("Your account will be marked for deletion, active sessions will be "
                                  "revoked, and normal sync access will be disabled while the request "
                                  "is pending."),
                   parent);
    QPushButton* cancel =
        dialog->addPlainButton(QStringLiteral("Cancel"), QStringLiteral("accountDeletionConfirmCancelButton"));
    QPushButton* confirm = dialog->addFilledButton(QStringLiteral("Confirm Deletion Request"),
                                                   QStringLiteral("accountDeletionConfirmButton"), true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(cancelCode); });
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] { dialog->done(confirmCode); });
    dialog->open();
    const std::optional<int> result = co_await AppDialog::closed(dialog);
    // An empty result or cancelCode compares unequal and gives false; only confirmCode gives true.
    co_return result == confirmCode;
}

} // namespace quillory::AccountDeletionDialogs
