#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace quillory {

// Pieces that the code forms share.
namespace SyncAccountFormParts {

// The address the code went to, in bold.
QLabel* emailLabel(const QString& key, QWidget* parent);
// The round "Back to login" button beside the send-again button.
QPushButton* backButton(const QString& key, QWidget* parent);
// "* Also check your spam or junk folder".
QLabel* spamNote(QWidget* parent);

} // namespace SyncAccountFormParts
} // namespace quillory
