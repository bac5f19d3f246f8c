#pragma once

#include <QString>

#include <optional>

namespace quillory {

// The error a required name field shows: its message once the user has tried to submit it blank,
// for as long as it stays blank.
class RequiredTextRule {
public:
    explicit RequiredTextRule(QString message)
        : message_(std::move(message))
    {
    }

    const QString& message() const { return message_; }
    std::optional<QString> validate(const QString& text, bool showError) const;

private:
    QString message_;
};

} // namespace quillory
