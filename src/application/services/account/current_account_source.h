#pragma once

#include <QString>

#include <optional>

namespace quillory {

// Who is signed in, as far as library-wide operations need to know: the account identifier, or
// none when nobody is. The account session answers this once it exists; until then the library
// is always signed out.
class CurrentAccountSource {
public:
    virtual ~CurrentAccountSource() = default;
    virtual std::optional<QString> currentAccountId() const = 0;
};

class SignedOutAccountSource final : public CurrentAccountSource {
public:
    std::optional<QString> currentAccountId() const override { return std::nullopt; }
};

} // namespace quillory
