#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace quillory {

// "Import backup?": the user confirms that the import replaces the local library. Dismissing the
// dialog answers no.
class ImportBackupConfirmationDialog {
public:
    ImportBackupConfirmationDialog() = delete;

    static QCoro::Task<bool> ask(QWidget* parent);
};

} // namespace quillory
