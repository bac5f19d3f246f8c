#pragma once

#include "application/services/sync/restore_reset_marker_store.h"
#include "infrastructure/network/sync/sync_restore_reset_client.h"
#include "infrastructure/network/sync/sync_state_bootstrap_client.h"

#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace quillory::testing {

// The marker in memory (the real one lives beside the storage root, outside the test's folder),
// with every write kept in order.
class RecordingMarkerStore final : public RestoreResetMarkerStore {
public:
    QCoro::Task<std::optional<RestoreResetMarker>> read() override
    {
        std::optional<RestoreResetMarker> copy = marker;
        co_return copy;
    }
    QCoro::Task<> write(RestoreResetMarker next) override
    {
        // The copy for the history has to be made before the move, which may leave next empty.
        writes.push_back(next);
        marker = std::move(next);
        co_return;
    }
    // The history in writes stays as it is, and the count goes up even when there was no marker to
    // remove.
    QCoro::Task<> clear() override
    {
        marker.reset();
        ++clears;
        co_return;
    }

    // The phases in the order they were written, repeats included, so a test can compare the whole
    // course of a run with one list.
    QStringList writtenPhases() const
    {
        QStringList phases;
        for (const RestoreResetMarker& written : writes) {
            phases << written.phase;
        }
        return phases;
    }

    // May be set directly to start from an existing marker; that way it does not appear in writes.
    std::optional<RestoreResetMarker> marker;
    std::vector<RestoreResetMarker> writes;
    int clears = 0;
};

// A server state that answers or refuses, counting the requests.
class ScriptedStateClient final : public SyncStateBootstrapClient {
public:
    QCoro::Task<SyncStateBootstrapResponse> fetchState(std::optional<QString> clientGenerationId) override
    {
        // Recorded before the refusal is thrown, so refused requests count as well.
        requests.push_back(clientGenerationId);
        if (refusal) {
            std::rethrow_exception(refusal);
        }
        SyncStateBootstrapResponse copy = response;
        co_return copy;
    }

    SyncStateBootstrapResponse response;
    // Null means that response is returned. Once set, every request fails with this exception
    // until the test resets it.
    std::exception_ptr refusal;
    std::vector<std::optional<QString>> requests;
};

// A restore/reset server that accepts every mutation (row version 7) unless told otherwise, and
// keeps what it was sent.
class ScriptedRestoreClient final : public SyncRestoreResetClient {
public:
    // The arguments of one startRestore call, in parameter order, because the call below fills it
    // by position.
    struct Start {
        std::optional<QString> backupCreatedAt;
        std::optional<QString> backupFingerprint;
        QString clientRestoreId;
        QString deviceId;
        nlohmann::ordered_json expectedCounts;
    };

    QCoro::Task<RestoreResetStartResponse> startRestore(std::optional<QString> backupCreatedAt,
                                                        std::optional<QString> backupFingerprint,
                                                        QString clientRestoreId, QString deviceId,
                                                        nlohmann::ordered_json expectedCounts) override
    {
        starts.push_back({backupCreatedAt, backupFingerprint, clientRestoreId, deviceId, expectedCounts});
        RestoreResetStartResponse copy = startResponse;
        co_return copy;
    }

    QCoro::Task<std::vector<SyncPushMutationResult>> uploadBaseline(QString deviceId,
                                                                    std::vector<SyncPushMutationRequest> mutations,
                                                                    QString restoreId,
                                                                    QString syncGenerationId) override
    {
        uploads.push_back(mutations);
        // The three targets joined as "device|restore|generation". The entry has the same index as
        // the mutations in uploads.
        uploadTargets.push_back(deviceId + QLatin1Char('|') + restoreId + QLatin1Char('|') + syncGenerationId);
        std::vector<SyncPushMutationResult> results;
        // One result per mutation in the order sent, each tied to its request by clientMutationId.
        // An empty upload gives an empty list.
        for (const SyncPushMutationRequest& mutation : mutations) {
            results.push_back({.clientMutationId = mutation.clientMutationId,
                               .status = SyncPushMutationResultStatus::success,
                               .resolvedRowVersion = 7});
        }
        // Runs last and on the finished list, so a test can change a status or row version, or
        // drop, add and reorder results. The upload has already been recorded by then.
        if (editResults) {
            editResults(results);
        }
        co_return results;
    }

    QCoro::Task<RestoreResetCompleteResponse> completeRestore(QString deviceId, QString restoreId,
                                                              QString syncGenerationId) override
    {
        completions.push_back(deviceId + QLatin1Char('|') + restoreId + QLatin1Char('|') + syncGenerationId);
        RestoreResetCompleteResponse copy = completeResponse;
        co_return copy;
    }

    // uploadTargets is left out because it grows together with uploads and would count each upload
    // twice.
    std::size_t requestCount() const { return starts.size() + uploads.size() + completions.size(); }

    // The generation given at the start differs from the one given at completion, so a test can
    // tell which of them the code under test kept. The slash in the restore id makes it unfit for
    // use as a single URL path segment without encoding.
    RestoreResetStartResponse startResponse{.restoreId = QStringLiteral("restore/1"),
                                            .syncGenerationId = QStringLiteral("gen-started"),
                                            .status = QStringLiteral("started"),
                                            .baselineUploadRequired = true};
    RestoreResetCompleteResponse completeResponse{.syncGenerationId = QStringLiteral("gen-completed")};
    std::function<void(std::vector<SyncPushMutationResult>&)> editResults;

    std::vector<Start> starts;
    std::vector<std::vector<SyncPushMutationRequest>> uploads;
    QStringList uploadTargets;
    QStringList completions;
};

} // namespace quillory::testing
