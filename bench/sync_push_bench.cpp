// One push pass of the outbox on a library from the test library generator (QUILLORY_BENCH_DIALOGS
// prompts, 100,000 by default, in a temporary directory), next to the bare SQL it comes down to,
// both timed in one loop (BM_PushBooking, sides "bare" and "service"):
//
//   service   LocalSyncPushService::pushReadyMutations over 100 queued updates of 100 prompts known
//             to the server: the claim, the requests built from the stored payloads and the request
//             body written as the HTTP transport writes it, then the bookings of 100 accepted
//             results (each row deleted, its metadata clean at the resolved row version). The
//             server is a transport that answers at once with results made before.
//   bare      The same rows claimed and booked by hand: the ready rows listed and updated to
//             processing in one transaction, the payloads parsed from the listing and the same body
//             written, then in one transaction each row's metadata read, its dependents looked for,
//             the row deleted, the entity's remaining rows listed and its metadata updated.
//
// Both sides work in the same library, one after the other. Before each run of either (not timed)
// the 100 rows and their metadata are planted again; rows and bare_rows count what each booked. The
// main thread only issues jobs and resumes when they are done; the figures are wall time per pass,
// worker included. Run through scripts/bench.sh.
#include "app/storage_scope.h"
#include "application/services/sync/local_sync_push_service.h"
#include "application/services/update/update_build_settings.h"
#include "core/id_generator.h"
#include "core/utils/app_logger.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/network/sync/sync_push_transport.h"
#include "infrastructure/network/sync/sync_request_bodies.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "support/library_generator.h"
#include "support/manual_clock.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"

#include <QDateTime>
#include <QTemporaryDir>

#include "application_end.h"
#include "benchmark_ratio.h"
#include "generated_bench_library.h"
#include "paired_timing.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace quillory {
namespace {

using testing::runToCompletion;

constexpr int kBatch = 100;
const QString kAccount = QStringLiteral("account-1");
const QString kGeneration = QStringLiteral("g1");

// Writes the body as the HTTP transport does and answers with the results prepared for the batch.
class InstantPushTransport final : public SyncPushTransport {
public:
    QCoro::Task<std::vector<SyncPushMutationResult>>
    pushMutationsForGeneration(std::vector<SyncPushMutationRequest> mutations, QString syncGenerationId) override
    {
        benchmark::DoNotOptimize(SyncRequestBodies::push(mutations, syncGenerationId));
        co_return std::vector<SyncPushMutationResult>(results);
    }
    std::vector<SyncPushMutationResult> results;
};

struct Bench {
    Bench()
        : storage(ids, AppStorageLayout(directory.path()), 0, clock, timers, preferences, AppLogger::instance(),
                  UpdateBuildSettings{})
        , database(storage.database())
        , library(testing::LibraryGenerator(database).generate(
              {.projects = 10,
               .conversationsPerProject = 40,
               .dialogsPerConversation = std::max(1, bench::requestedDialogs() / 400)}))
        , service(database, storage.deletePurge(), transport, ids, clock)
    {
        runToCompletion(database.write<void>([this](WriteContext& context) {
            SyncStateRepository(database, clock)
                .upsertSyncState(context, kAccount, SyncBootstrapState::ready, kGeneration);
            // Generating the library recorded its creates; each pass must claim exactly the
            // batch planted for it.
            context.connection().execute(QStringLiteral("DELETE FROM pending_mutations"));
            context.noteChange(QStringLiteral("pending_mutations"), TableChangeKind::deleted);
        }));
        for (int index = 0; index < kBatch; ++index) {
            const QString id = QStringLiteral("mutation-%1").arg(index);
            transport.results.push_back({.clientMutationId = id, .resolvedRowVersion = 4});
        }
    }

    // 100 updates of prompts the server knows at version 3, queued as the editor's checkpoints
    // leave them, with their dirty metadata.
    void plant()
    {
        clock.advance(1000);
        const qint64 now = clock.nowMs();
        runToCompletion(database.write<void>([this, now](WriteContext& context) {
            SqliteConnection& connection = context.connection();
            for (int index = 0; index < kBatch; ++index) {
                const QString dialogId = library.dialogIds.at(index * 7);
                const QString id = QStringLiteral("mutation-%1").arg(index);
                connection.execute(
                    QStringLiteral("INSERT INTO pending_mutations (client_mutation_id, account_id, device_id, "
                                   "entity_type, entity_id, operation, status, changed_fields_json, base_row_version, "
                                   "local_enqueue_seq, attempt_count, created_at, updated_at) VALUES (?, ?, ?, "
                                   "'dialog', ?, 'update', 'queued', ?, 3, ?, 0, ?, ?)"),
                    {id, kAccount, QStringLiteral("device-1"), dialogId,
                     QStringLiteral("{\"draftText\":\"edited text of prompt %1\",\"updatedAt\":%2}")
                         .arg(index)
                         .arg(now),
                     qint64(++sequence), now, now});
                connection.execute(
                    QStringLiteral("INSERT OR REPLACE INTO entity_sync_meta (entity_type, entity_id, account_id, "
                                   "last_known_server_row_version, dirty, pending_delete, last_queued_mutation_id, "
                                   "updated_at) VALUES ('dialog', ?, ?, 3, 1, 0, ?, ?)"),
                    {dialogId, kAccount, id, now});
            }
            context.noteChange(QStringLiteral("pending_mutations"), TableChangeKind::insert);
            context.noteChange(QStringLiteral("entity_sync_meta"), TableChangeKind::update);
        }));
    }

    QTemporaryDir directory;
    testing::ManualClock clock{QDateTime::currentMSecsSinceEpoch()};
    testing::ManualTimerFactory timers{clock};
    IdGenerator ids;
    QTemporaryDir preferencesDirectory;
    JsonFilePreferenceStore preferences{preferencesDirectory.filePath(QStringLiteral("preferences.json"))};
    StorageScope storage;
    AppDatabase& database;
    testing::GeneratedLibrary library;
    InstantPushTransport transport;
    LocalSyncPushService service;
    qint64 sequence = 1'000'000;
};

// Made once for both sides. Its library, several hundred megabytes in its temporary folder,
// closes and goes with it before the application does, rather than staying behind on the disk.
Bench& bench()
{
    static Bench* const instance = [] {
        auto* made = new Bench;
        bench::atApplicationEnd([made] { delete made; });
        return made;
    }();
    return *instance;
}

// The service's pass; answers the number of results it booked.
qint64 serviceBooking(Bench& b)
{
    return runToCompletion(b.service.pushReadyMutations(kAccount, QStringLiteral("device-1"), QString(), false))
        .successCount;
}

// The same pass in bare SQL; answers the number of rows it claimed and booked.
qint64 bareBooking(Bench& b)
{
    const qint64 now = b.clock.nowMs();
    const SqlRows claimed = runToCompletion(b.database.write<SqlRows>([now](WriteContext& context) {
        SqliteConnection& connection = context.connection();
        const SqlRows ready = connection.query(
            QStringLiteral("SELECT * FROM pending_mutations WHERE "
                           "dependency_mutation_id IS NULL AND ((status IN ('queued', 'retryScheduled') AND "
                           "(retry_after_at IS NULL OR retry_after_at <= ?)) OR (status = 'processing' AND "
                           "updated_at <= ?)) ORDER BY local_enqueue_seq ASC LIMIT 100"),
            {now, now - 120'000});
        for (const SqlRow& row : ready) {
            connection.execute(QStringLiteral("UPDATE pending_mutations SET status = 'processing', attempt_count "
                                              "= attempt_count + 1, retry_after_at = NULL, updated_at = ? WHERE "
                                              "client_mutation_id = ? AND status = 'queued' AND attempt_count = ?"),
                               {now, row.text(QStringLiteral("client_mutation_id")),
                                row.optionalInteger(QStringLiteral("attempt_count")).value_or(0)});
        }
        return ready;
    }));
    std::vector<SyncPushMutationRequest> requests;
    for (const SqlRow& row : claimed) {
        requests.push_back({.clientMutationId = row.text(QStringLiteral("client_mutation_id")),
                            .accountId = kAccount,
                            .deviceId = QStringLiteral("device-1"),
                            .entityType = SyncEntityType::dialog,
                            .entityId = row.text(QStringLiteral("entity_id")),
                            .operation = PendingMutationOperation::update,
                            .changedFields = nlohmann::ordered_json::parse(
                                row.text(QStringLiteral("changed_fields_json")).toStdString()),
                            .baseRowVersion = row.optionalInteger(QStringLiteral("base_row_version")),
                            .localEnqueueSeq = row.optionalInteger(QStringLiteral("local_enqueue_seq")).value_or(0)});
    }
    benchmark::DoNotOptimize(SyncRequestBodies::push(requests, kGeneration));
    runToCompletion(b.database.write<void>([&requests, now](WriteContext& context) {
        SqliteConnection& connection = context.connection();
        for (const SyncPushMutationRequest& request : requests) {
            benchmark::DoNotOptimize(connection.query(
                QStringLiteral("SELECT * FROM entity_sync_meta WHERE entity_type = 'dialog' AND entity_id = ?"),
                {request.entityId}));
            benchmark::DoNotOptimize(
                connection.query(QStringLiteral("SELECT * FROM pending_mutations WHERE status = 'blocked' AND "
                                                "dependency_mutation_id = ? ORDER BY local_enqueue_seq ASC"),
                                 {request.clientMutationId}));
            connection.execute(QStringLiteral("DELETE FROM pending_mutations WHERE client_mutation_id = ?"),
                               {request.clientMutationId});
            benchmark::DoNotOptimize(connection.query(
                QStringLiteral("SELECT * FROM pending_mutations WHERE entity_type = 'dialog' AND entity_id = ? "
                               "ORDER BY local_enqueue_seq ASC"),
                {request.entityId}));
            connection.execute(QStringLiteral("UPDATE entity_sync_meta SET last_known_server_row_version = 4, "
                                              "dirty = 0, pending_delete = 0, last_queued_mutation_id = NULL, "
                                              "updated_at = ? WHERE entity_type = 'dialog' AND entity_id = ?"),
                               {now, request.entityId});
        }
        context.noteChange(QStringLiteral("pending_mutations"), TableChangeKind::deleted);
        context.noteChange(QStringLiteral("entity_sync_meta"), TableChangeKind::update);
    }));
    return static_cast<qint64>(claimed.size());
}

void BM_PushBooking(benchmark::State& state)
{
    Bench& b = bench();
    qint64 booked = 0;
    qint64 bareBooked = 0;
    const auto plant = [&b] { b.plant(); };
    bench::PairedTiming timing(state, {{"bare", [&] { bareBooked = bareBooking(b); }, plant},
                                       {"service", [&] { booked = serviceBooking(b); }, plant}});
    for (auto _ : state) {
        timing.iterate();
        // Each side books the batch planted for it; one that booked less left rows for the other.
        if (booked != kBatch || bareBooked != kBatch) {
            state.SkipWithError("a pass did not book every result");
            break;
        }
    }
    timing.report();
    state.counters["rows"] = static_cast<double>(booked);
    state.counters["bare_rows"] = static_cast<double>(bareBooked);
}
BENCHMARK(BM_PushBooking)->UseManualTime()->Unit(benchmark::kMicrosecond);

const bench::BenchmarkRatio pushBookingRatio{"booking a push of 100 mutations", "BM_PushBooking", "service", 1.5};

} // namespace
} // namespace quillory
