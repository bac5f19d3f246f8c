#include "presentation/workspace/data/import_backup_confirmation_dialog.h"

#include "presentation/appearance/app_appearance.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <qcoro/qcorosignal.h>

namespace quillory {

QCoro::Task<bool> ImportBackupConfirmationDialog::ask(QWidget* parent)
{
    QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("importBackupConfirmationDialog"));
    box->setWindowTitle(QStringLiteral("Import backup?"));
    box->setText(QStringLiteral("Import backup?"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(
        QStringLiteral("Importing will replace the current local data.\n\n"
                       "Existing current data will be lost.\n\n"
                       "Create a fresh backup before importing if you may need the current data.\n\n"
                       "This is a full restore, not a merge."));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("importBackupCancelButton"));
    QPushButton* confirm = box->addButton(QStringLiteral("Import backup"), QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("importBackupConfirmButton"));
    // A destructive choice: filled in the theme's error colour.
    const AppThemeData& theme = AppAppearance::themeOf(parent);
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px; "
                                          "padding: 6px 14px; font-weight: 600; }")
                               .arg(theme.scheme.error.name(), theme.scheme.onError.name()));
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    const QPointer<QPushButton> accept(confirm);
    box->open();
    co_await qCoro(box.data(), &QDialog::finished);
    const bool confirmed = box && accept && box->clickedButton() == accept.data();
    if (box) {
        box->deleteLater();
    }
    co_return confirmed;
}

} // namespace quillory
