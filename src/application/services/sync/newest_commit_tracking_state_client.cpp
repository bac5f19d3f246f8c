/*
 * Forwards state requests and remembers the generation and newest commit of the latest answer,
 * replacing the previous ones.
 */
#include "application/services/sync/newest_commit_tracking_state_client.h"

namespace quillory {

NewestCommitTrackingStateClient::NewestCommitTrackingStateClient(SyncStateBootstrapClient& states)
    : states_(states)
{
}

QCoro::Task<SyncStateBootstrapResponse>
NewestCommitTrackingStateClient::fetchState(std::optional<QString> clientGenerationId)
{
    QCoro::Task<SyncStateBootstrapResponse> fetch = states_.fetchState(std::move(clientGenerationId));
    SyncStateBootstrapResponse state = co_await std::move(fetch);
    // Reached only when the fetch succeeded, so a failed one keeps the older knowledge. The id is
    // trimmed to match the trimmed one it is compared with.
    newest_ = Newest{state.activeGenerationId.trimmed(), state.latestCommitId};
    co_return state;
}

QCoro::Task<std::optional<qint64>> NewestCommitTrackingStateClient::newestCommitReaching(QString generationId,
                                                                                         qint64 commitId)
{
    const QString generation = generationId.trimmed();
    // With commit 120 known, asking for 100 returns 120 at once, while 130 causes a fetch, whose
    // commit is returned even if it is still lower.
    if (newest_ && newest_->generationId == generation && newest_->commitId && *newest_->commitId >= commitId) {
        co_return newest_->commitId;
    }
    QCoro::Task<SyncStateBootstrapResponse> fetch = fetchState(generation);
    const SyncStateBootstrapResponse state = co_await std::move(fetch);
    co_return state.latestCommitId;
}

} // namespace quillory
