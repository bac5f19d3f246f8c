#pragma once

#include <QString>

#include <exception>

namespace quillory {

// The text of a caught failure for logs and error screens: a QuilloryError's message, another
// exception's what(), or "unknown error" for anything that is not an exception.
QString exceptionText(const std::exception_ptr& error);

} // namespace quillory
