#pragma once

#include "application/services/sync/sync_newest_commit_source.h"
#include "infrastructure/network/sync/sync_state_bootstrap_client.h"

#include <optional>

namespace quillory {

// The sync state client that keeps the newest commit of each state it fetched, so that the pull
// that follows a run's state request knows the server's newest commit without asking again; it
// asks again only when a page goes beyond what it knows.
class NewestCommitTrackingStateClient final : public SyncStateBootstrapClient, public SyncNewestCommitSource {
public:
    // `states` must outlive the client.
    explicit NewestCommitTrackingStateClient(SyncStateBootstrapClient& states);

    QCoro::Task<SyncStateBootstrapResponse> fetchState(std::optional<QString> clientGenerationId) override;
    QCoro::Task<std::optional<qint64>> newestCommitReaching(QString generationId, qint64 commitId) override;

private:
    struct Newest {
        QString generationId;
        std::optional<qint64> commitId;
    };

    SyncStateBootstrapClient& states_;
    std::optional<Newest> newest_;
};

} // namespace quillory
