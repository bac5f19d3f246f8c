#pragma once

#include <QString>

#include <stdexcept>

namespace quillory {

// Base of every failure the program reports. The message is one sentence fit to show the user.
class QuilloryError : public std::runtime_error {
public:
    explicit QuilloryError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }

    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// A caller passed a value that an operation does not accept.
class ArgumentError : public QuilloryError {
public:
    using QuilloryError::QuilloryError;
};

// An operation was called in a state that does not allow it.
class StateError : public QuilloryError {
public:
    using QuilloryError::QuilloryError;
};

// Data that breaks the rules of the format it claims to be in (a stored JSON record, an archive).
class FormatError : public QuilloryError {
public:
    using QuilloryError::QuilloryError;
};

// An operation that this object does not support (a deliberately inert variant).
class UnsupportedOperationError : public QuilloryError {
public:
    using QuilloryError::QuilloryError;
};

} // namespace quillory
