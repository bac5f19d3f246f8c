#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace quillory {

// The two questions before an account deletion request. Dismissing either answers the safe way.
namespace AccountDeletionDialogs {

enum class IntroChoice { cancel, backupFirst, continueRequest };

QCoro::Task<IntroChoice> showIntro(QWidget* parent);
// True only for "Confirm Deletion Request".
QCoro::Task<bool> showFinalConfirmation(QWidget* parent);

} // namespace AccountDeletionDialogs
} // namespace quillory
