#pragma once

#include <QString>

#include <exception>

namespace quillory {

// The text form of a failure as stored with an outbox row and compared by the sync alerts: a state
// error reads "Bad state: <message>", every other failure its plain text (exceptionText).
QString errorTextForm(const std::exception_ptr& error);

} // namespace quillory
