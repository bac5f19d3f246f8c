#pragma once

#include <QString>

#include <optional>

namespace quillory {

// An e-mail address shortened so that its owner recognises it and others learn little from it:
// "jonathan@example.org" becomes "jo***@e***.org". None for a blank text or one without a local
// part or a domain.
std::optional<QString> maskedEmail(const std::optional<QString>& email);

} // namespace quillory
