#include "presentation/app_shell/library_file_moved_dialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <qcoro/qcorosignal.h>

namespace quillory {

QCoro::Task<bool> LibraryFileMovedDialog::ask(QWidget* parent, QString message)
{
    QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("libraryFileMovedDialog"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Library file moved"));
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("Quillory can no longer save to its library file."));
    box->setInformativeText(message);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* later = box->addButton(QStringLiteral("Not now"), QMessageBox::RejectRole);
    later->setObjectName(QStringLiteral("libraryFileMovedLaterButton"));
    QPushButton* writeBack = box->addButton(QStringLiteral("Write library back"), QMessageBox::AcceptRole);
    writeBack->setObjectName(QStringLiteral("libraryFileMovedWriteBackButton"));
    box->setDefaultButton(writeBack);
    box->setEscapeButton(later);
    const QPointer<QPushButton> accept(writeBack);
    box->open();
    co_await qCoro(box.data(), &QDialog::finished);
    const bool confirmed = box && accept && box->clickedButton() == accept.data();
    if (box) {
        box->deleteLater();
    }
    co_return confirmed;
}

} // namespace quillory
