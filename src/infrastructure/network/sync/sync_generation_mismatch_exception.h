#pragma once

#include "infrastructure/network/sync/sync_protocol_error.h"

namespace quillory {

// The library belongs to another generation of the cloud library than the server's active one
// (or to none yet): it must adopt, reload or reset before it syncs again. Built from an error body,
// or without an answer when the local generation is missing (then without an address).
class SyncGenerationMismatchException : public SyncProtocolError {
public:
    SyncGenerationMismatchException(QString currentGenerationId, std::optional<QString> requiredAction,
                                    std::optional<QString> restoreId, Details details)
        : SyncProtocolError(QStringLiteral("sync generation mismatch"), std::move(details),
                            QStringLiteral("; current generation is ") + currentGenerationId + QStringLiteral("."))
        , currentGenerationId_(std::move(currentGenerationId))
        , requiredAction_(std::move(requiredAction))
        , restoreId_(std::move(restoreId))
    {
    }

    // Empty when the server named none.
    const QString& currentGenerationId() const noexcept { return currentGenerationId_; }
    const std::optional<QString>& requiredAction() const noexcept { return requiredAction_; }
    const std::optional<QString>& restoreId() const noexcept { return restoreId_; }

private:
    QString currentGenerationId_;
    std::optional<QString> requiredAction_;
    std::optional<QString> restoreId_;
};

} // namespace quillory
