/*
 * Builds a modal question with a heading, wrapped text and two buttons, and turns the clicked
 * button into the dialog's accepted or rejected result, which is how the caller learns the answer.
 */
#include "presentation/workspace/pane/delete_confirmation_dialog.h"

#include "presentation/appearance/app_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {

DeleteConfirmationDialog::DeleteConfirmationDialog(const QString& title, const QString& message, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("deleteConfirmationDialog"));
    setWindowTitle(title);
    setModal(true);
    // The dialog deletes itself once it closes, so a caller must connect to its signals beforehand
    // and not keep the pointer for later use.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(12);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("deleteConfirmationTitle"));
    // Plain text keeps angle brackets in a title from being read as markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(AppTypography::font(AppTextStyle::titleMedium, font()));
    auto* body = new QLabel(message, this);
    body->setObjectName(QStringLiteral("deleteConfirmationMessage"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setFont(AppTypography::font(AppTextStyle::bodyMedium, font()));
    // A word-wrapped label can shrink to a narrow, tall block; the minimum width prevents that.
    body->setMinimumWidth(340);
    auto* buttons = new QHBoxLayout;
    // The stretch takes the spare width and pushes both buttons to the trailing edge.
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("deleteConfirmationCancel"));
    auto* confirm = new QPushButton(QStringLiteral("Delete"), this);
    confirm->setObjectName(QStringLiteral("deleteConfirmationDelete"));
    // Enter must not delete by accident: the safe choice is the default.
    cancel->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addWidget(heading);
    layout->addWidget(body);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace quillory
