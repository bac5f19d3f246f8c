/*
 * Lays out a modal question and turns its two buttons into a dialog result. One button accepts and
 * the other rejects, so the opener learns the answer from the result code of finished; the dialog
 * itself discards nothing.
 */
#include "presentation/library_access/reset_local_library_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {

ResetLocalLibraryDialog::ResetLocalLibraryDialog(QWidget* parent)
    : QDialog(parent)
    , cancel_(new QPushButton(QStringLiteral("Cancel"), this))
    , confirm_(new QPushButton(confirmText, this))
{
    setObjectName(QStringLiteral("libraryAccessResetLocalLibraryDialog"));
    setWindowTitle(titleText);
    setModal(true);

    auto* title = new QLabel(titleText, this);
    title->setObjectName(QStringLiteral("libraryAccessResetLocalLibraryDialogTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto* body = new QLabel(bodyText, this);
    body->setObjectName(QStringLiteral("libraryAccessResetLocalLibraryDialogText"));
    body->setTextFormat(Qt::PlainText);
    // Lets the text wrap within the maximum width set at the end; the line break inside bodyText
    // is kept as well.
    body->setWordWrap(true);

    cancel_->setObjectName(QStringLiteral("libraryAccessCancelResetLocalLibraryButton"));
    confirm_->setObjectName(QStringLiteral("libraryAccessConfirmResetLocalLibraryButton"));
    // Enter must never discard a library by accident.
    cancel_->setDefault(true);
    // Push buttons in a dialog are auto-default, which would make this one the default as soon as
    // it had the focus. With that off, Enter still goes to Cancel, and the focused button can be
    // pressed with Space.
    confirm_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(14);
    layout->addWidget(title);
    layout->addWidget(body);
    layout->addLayout(buttons);
    setMaximumWidth(520);
}

} // namespace quillory
