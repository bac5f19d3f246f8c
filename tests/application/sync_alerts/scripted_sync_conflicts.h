/*
 * Lets a test decide what conflict operations answer, whether listing fails and when each call
 * ends. A call records itself and takes its gate before it first waits; listing and opening fix
 * their answer at that point too, while acknowledging changes the entries only after its gate
 * opens. Overlapping calls can therefore finish in an order the test chooses.
 */
#pragma once

#include "application/services/sync/sync_conflict_operations.h"
#include "core/quillory_error.h"
#include "core/utils/async_gate.h"

#include <memory>
#include <optional>
#include <vector>

namespace quillory::testing {

// Conflict operations whose answers a test sets and holds: each call waits for the gate the test
// gave it (none answers at the next turn of the event loop) and is counted.
class ScriptedSyncConflicts final : public SyncConflictOperations {
public:
    QCoro::Task<std::vector<ConflictStagingEntry>> listUnresolvedConflicts() override
    {
        ++listings;
        // Gate, failure and entries are read before the wait, so changes made while this call is
        // held affect later calls only. A listing begun with two entries still returns two after
        // one is removed.
        const std::shared_ptr<AsyncGate> gate = takeGate(listingGates);
        const std::optional<QString> failure = listingFailure;
        const std::vector<ConflictStagingEntry> answer = entries;
        co_await gate->wait();
        if (failure) {
            throw StateError(*failure);
        }
        co_return answer;
    }

    QCoro::Task<> acknowledgeConflict(ConflictStagingEntry entry) override
    {
        acknowledged.push_back(entry.id);
        const std::shared_ptr<AsyncGate> gate = takeGate(acknowledgeGates);
        co_await gate->wait();
        // Removed only after the gate, so a listing begun while the acknowledgement is held still
        // contains the entry.
        std::erase_if(entries, [&](const ConflictStagingEntry& held) { return held.id == entry.id; });
    }

    QCoro::Task<SyncConflictOpenOutcome> openAffectedItem(ConflictStagingEntry entry) override
    {
        opened.push_back(entry.id);
        const std::shared_ptr<AsyncGate> gate = takeGate(openGates);
        const SyncConflictOpenOutcome answer = openOutcome;
        co_await gate->wait();
        co_return answer;
    }

    // A stale write with an empty remote object and no local snapshot; the id "a" gives the entity
    // id "a-entity".
    static ConflictStagingEntry entry(const QString& id, SyncEntityType type = SyncEntityType::project)
    {
        ConflictStagingEntry staged;
        staged.id = id;
        staged.entityType = type;
        staged.entityId = id + QStringLiteral("-entity");
        staged.conflictKind = ConflictKind::staleWrite;
        staged.remoteSnapshotJson = QStringLiteral("{}");
        staged.detectedAt = 1'700'000'000'000;
        return staged;
    }

    std::vector<ConflictStagingEntry> entries;
    // While set, listings throw it as a StateError; it stays until the test resets it.
    std::optional<QString> listingFailure;
    SyncConflictOpenOutcome openOutcome = SyncConflictOpenOutcome::openedItem();
    // Handed out in order to the calls that follow; a call finding none answers at once.
    std::vector<std::shared_ptr<AsyncGate>> listingGates;
    std::vector<std::shared_ptr<AsyncGate>> acknowledgeGates;
    std::vector<std::shared_ptr<AsyncGate>> openGates;
    int listings = 0;
    std::vector<QString> acknowledged;
    std::vector<QString> opened;

private:
    static std::shared_ptr<AsyncGate> takeGate(std::vector<std::shared_ptr<AsyncGate>>& gates)
    {
        if (gates.empty()) {
            return AsyncGate::createOpen();
        }
        std::shared_ptr<AsyncGate> gate = gates.front();
        gates.erase(gates.begin());
        return gate;
    }
};

} // namespace quillory::testing
