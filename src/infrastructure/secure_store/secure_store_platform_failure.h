#pragma once

#include "core/quillory_error.h"

#include <QVariant>

#include <optional>

namespace quillory {

// A failure reported by the platform's credential store: a code, an optional message and optional
// details (an integer status on some platforms).
class SecureStorePlatformFailure : public QuilloryError {
public:
    SecureStorePlatformFailure(QString code, std::optional<QString> message, QVariant details = {})
        : QuilloryError(message ? code + QStringLiteral(": ") + *message : code)
        , code_(std::move(code))
        , platformMessage_(std::move(message))
        , details_(std::move(details))
    {
    }

    const QString& code() const noexcept { return code_; }
    const std::optional<QString>& platformMessage() const noexcept { return platformMessage_; }
    const QVariant& details() const noexcept { return details_; }

private:
    QString code_;
    std::optional<QString> platformMessage_;
    QVariant details_;
};

} // namespace quillory
