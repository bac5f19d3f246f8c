#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace quillory {

// Asked when the window is closed while the composer holds text that could be written neither
// into the library nor into the file kept outside it: "Your text could not be saved: <cause>."
class UnsavedTextQuestion {
public:
    enum class Answer { copyText, quitAnyway, cancel };

    UnsavedTextQuestion() = delete;

    // "Copy text", "Quit anyway" or "Cancel" (also what dismissing the dialog answers).
    static QCoro::Task<Answer> ask(QWidget* parent, QString cause);
};

} // namespace quillory
