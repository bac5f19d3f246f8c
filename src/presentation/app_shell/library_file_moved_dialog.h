#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace quillory {

// Tells the user that the library file was replaced or deleted while Quillory was open (the
// sentence comes from the database) and offers to write the open library back to its path.
class LibraryFileMovedDialog {
public:
    enum class QuitAnswer { writeBack, quitWithoutSaving, cancel };

    LibraryFileMovedDialog() = delete;

    // When the move is noticed: whether the user chose to write it back now ("Write library
    // back"); "Not now" or dismissing the dialog answers no.
    static QCoro::Task<bool> ask(QWidget* parent, QString message);
    // When the window is closed while the library still has no file of its own: "Write back",
    // "Quit without saving" or "Cancel" (also what dismissing the dialog answers).
    static QCoro::Task<QuitAnswer> askBeforeQuitting(QWidget* parent, QString message);
};

} // namespace quillory
