/*
 * Builds the request object in the order of the assignments, which ordered_json keeps; without a
 * generation, its key is left out, not null.
 */
#include "infrastructure/network/sync/sync_pull_request.h"

namespace quillory {

nlohmann::ordered_json SyncPullRequest::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["afterCommitId"] = afterCommitId;
    json["limit"] = limit;
    json["syncProtocolVersion"] = protocolVersion;
    if (syncGenerationId) {
        json["syncGenerationId"] = syncGenerationId->toStdString();
    }
    return json;
}

} // namespace quillory
