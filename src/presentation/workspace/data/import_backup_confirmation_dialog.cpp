/*
 * Asks the user a modal yes-or-no question and hands the answer to the awaiting caller as a bool.
 * The dialog opens without blocking the event loop, the coroutine suspends until it has closed,
 * and any result other than acceptance counts as no.
 */
#include "presentation/workspace/data/import_backup_confirmation_dialog.h"

#include "presentation/dialogs/app_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {

QCoro::Task<bool> ImportBackupConfirmationDialog::ask(QWidget* parent)
{
    // The program's own dialog, like every other: the theme's colours, "Cancel" and then the
    // destructive "Import backup" at the bottom right.
    auto* dialog = new AppDialog(QStringLiteral("Import backup?"), parent);
    dialog->setObjectName(QStringLiteral("importBackupConfirmationDialog"));
    dialog->setMinimumWidth(360);
    auto* text =
        new QLabel(QStringLiteral("Importing will replace the current local data.\n\n"
                                  "Existing current data will be lost.\n\n"
                                  "Create a fresh backup before importing if you may need the current data.\n\n"
                                  "This is a full restore, not a merge."));
    text->setObjectName(QStringLiteral("importBackupConfirmationMessage"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMaximumWidth(440);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dialog->titleLabel()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dialog->contentLayout()->addWidget(text);
    QPushButton* cancel = dialog->addPlainButton(QStringLiteral("Cancel"), QStringLiteral("importBackupCancelButton"));
    QPushButton* confirm =
        dialog->addFilledButton(QStringLiteral("Import backup"), QStringLiteral("importBackupConfirmButton"), true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    // Focus starts on the harmless button, so a Space pressed out of habit cancels instead of
    // starting the import.
    cancel->setFocus(Qt::OtherFocusReason);
    dialog->open();
    ClosedResult<int> closed = AppDialog::closed(dialog);
    const std::optional<int> result = co_await closed;
    // An optional without a value never equals Accepted, so a dialog that ends without a result
    // answers false, just as Rejected does.
    co_return result == QDialog::Accepted;
}

} // namespace quillory
