#pragma once

#include <QString>

namespace quillory {

// Where the log goes when it has nowhere else to go: the process's standard error, written
// directly. Qt's debug and warning output can be switched off by logging rules (distributions ship
// "*.debug=false"), which would silence the one place left. Safe from any thread.
class StandardError {
public:
    StandardError() = delete;

    // `text` and a line break, as UTF-8.
    static void writeLine(const QString& text);
};

} // namespace quillory
