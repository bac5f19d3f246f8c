#pragma once

#include <QString>

#include <exception>

namespace quillory {

// What the user is told when the editor could not write the composer: the cause in their words
// ("…the disk is full"), and that the text is still held. The raw failure goes to the log.
class EditorSaveFailureText {
public:
    EditorSaveFailureText() = delete;

    static QString forUser(const std::exception_ptr& failure);
    // The cause alone, without a closing full stop: "the disk is full".
    static QString causeOf(const std::exception_ptr& failure);
};

} // namespace quillory
