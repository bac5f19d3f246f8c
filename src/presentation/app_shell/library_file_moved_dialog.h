#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace quillory {

// Tells the user that the library file was replaced or deleted while Quillory was open (the
// sentence comes from the database) and offers to write the open library back to its path.
// Answers whether the user chose to; dismissing the dialog answers no.
class LibraryFileMovedDialog {
public:
    LibraryFileMovedDialog() = delete;

    static QCoro::Task<bool> ask(QWidget* parent, QString message);
};

} // namespace quillory
