#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace quillory {

enum class SyncPushMutationResultStatus { success, retryableFailure, permanentFailure };

// The server's answer to one pushed (or baseline-uploaded) mutation.
struct SyncPushMutationResult {
    QString clientMutationId;
    SyncPushMutationResultStatus status = SyncPushMutationResultStatus::success;
    std::optional<qint64> resolvedRowVersion;
    std::optional<qint64> retryAfterAt;
    std::optional<QString> errorCode;
    std::optional<QString> errorMessage;
    // The server's state of the entity; a value that is not an object counts as none.
    std::optional<nlohmann::ordered_json> remoteSnapshot;

    bool operator==(const SyncPushMutationResult&) const = default;

    // Throws FormatError with the protocol's message for the first field that breaks its rule.
    static SyncPushMutationResult fromJson(nlohmann::ordered_json json);

    // The envelope of a push or baseline response: an object holding a "results" list of result
    // objects. The two envelope messages are the caller's (push and baseline word them apart).
    static std::vector<SyncPushMutationResult>
    listFromResponse(nlohmann::ordered_json body, const char* notAnObjectMessage, const char* noResultsMessage);
};

} // namespace quillory
