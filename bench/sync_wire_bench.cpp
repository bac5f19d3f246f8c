// The sync protocol's messages, each next to nlohmann::ordered_json doing the JSON part alone, both
// timed in one loop:
//
//   BM_PushRequest    100 outbox mutations written as a push body ("encoded"), next to dumping
//                     the same document already built ("dumped").
//   BM_PushResponse   The server's 100 results read into records ("decoded"), next to parsing the
//                     same text ("parsed"); rows and parsed_rows count the results each found.
//   BM_PullPage       A change-feed page of 200 prompt snapshots read into records ("decoded"),
//                     next to parsing the same text ("parsed"), counted the same way.
//
// Run through scripts/bench.sh.

#include "infrastructure/network/sync/sync_pull_response.h"
#include "infrastructure/network/sync/sync_push_mutation_result.h"
#include "infrastructure/network/sync/sync_request_bodies.h"
#include "infrastructure/network/sync/sync_wire_reader.h"

#include "benchmark_ratio.h"
#include "paired_timing.h"

#include <benchmark/benchmark.h>

namespace {

using Json = nlohmann::ordered_json;
using namespace quillory;

// Builds repeatable filler, so both sides of a benchmark and every run work on the same
// characters. The result is longer than `length`, since the spaces are added on top of the
// letters: 40 letters give 44 characters, 600 give 666.
QString text(int length, int seed)
{
    QString value;
    value.reserve(length);
    for (int i = 0; i < length; ++i) {
        // The step of 7 shares no factor with 26, so all 26 letters come up before the pattern
        // repeats: seed 0 starts a, h, o, v, c. The seed must not be negative, as the remainder
        // could then fall below zero and leave the range a to z.
        value.append(QChar(u'a' + (i * 7 + seed) % 26));
        if (i % 9 == 8) {
            value.append(QLatin1Char(' '));
        }
    }
    return value;
}

// A prompt as the outbox sends it: ids, a title, its text of about 600 characters and counters.
Json promptFields(int index)
{
    // ordered_json keeps keys in the order they are inserted, so the order of these assignments is
    // the order of the fields in the dumped text.
    Json fields = Json::object();
    fields["id"] = QStringLiteral("dialog-%1-6f1c2a9e-4b7d-4e0a-9d1f").arg(index).toStdString();
    fields["conversationId"] = "conversation-0b5e7a3c-21f4-4c8e-a6b2-9f3d1e7c5a40";
    fields["title"] = text(40, index).toStdString();
    // The offset of 3 starts the text on another letter than the title: for index 0 the title
    // begins with a, the text with d.
    fields["text"] = text(600, index + 3).toStdString();
    fields["status"] = "OPEN";
    fields["sortOrder"] = index;
    fields["createdAt"] = 1'760'000'000'000 + index;
    fields["updatedAt"] = 1'760'000'100'000 + index;
    fields["tags"] = Json::array({"bug", "ui"});
    return fields;
}

// Every third mutation is a create, beginning with the first, which makes 34 creates and 66
// updates. Creates carry no base row version; an update carries i + 1, so mutation 4 has base
// version 5.
std::vector<SyncPushMutationRequest> pushMutations()
{
    std::vector<SyncPushMutationRequest> mutations;
    for (int i = 0; i < 100; ++i) {
        mutations.push_back(
            {.clientMutationId = QStringLiteral("mutation-%1-93b1c6d2-08e4").arg(i),
             .accountId = QStringLiteral("account-5d2f"),
             .deviceId = QStringLiteral("device-1a2b3c4d"),
             .entityType = SyncEntityType::dialog,
             .entityId = QStringLiteral("dialog-%1-6f1c2a9e-4b7d-4e0a-9d1f").arg(i),
             .operation = i % 3 == 0 ? PendingMutationOperation::create : PendingMutationOperation::update,
             .changedFields = promptFields(i),
             .baseRowVersion = i % 3 == 0 ? std::nullopt : std::optional<qint64>(i + 1),
             .dependencyMutationId = std::nullopt,
             .localEnqueueSeq = 1000 + i});
    }
    return mutations;
}

// Builds the tree that the "dumped" side writes out. Each entry comes from the mutation's own
// toJson, so both sides start from the same records.
Json pushDocument(const std::vector<SyncPushMutationRequest>& mutations)
{
    Json body = Json::object();
    body["syncProtocolVersion"] = 2;
    // The same generation id is passed to SyncRequestBodies::push in BM_PushRequest; change both
    // together, or the two sides write different bodies.
    body["syncGenerationId"] = "generation-7c1d";
    body["mutations"] = Json::array();
    for (const SyncPushMutationRequest& mutation : mutations) {
        body["mutations"].push_back(mutation.toJson());
    }
    return body;
}

// Answers the batch of pushMutations: the ids are formed the same way, and the resolved version of
// an update is one above its base, so mutation 4 goes from 5 to 6.
QByteArray pushResponse()
{
    Json results = Json::array();
    for (int i = 0; i < 100; ++i) {
        Json result = Json::object();
        result["clientMutationId"] = QStringLiteral("mutation-%1-93b1c6d2-08e4").arg(i).toStdString();
        result["status"] = "success";
        result["resolvedRowVersion"] = i + 2;
        // The empty fields are written as explicit nulls, so both parsers have to read them in
        // each of the 100 results.
        result["retryAfterAt"] = nullptr;
        result["errorCode"] = nullptr;
        result["errorMessage"] = nullptr;
        results.push_back(result);
    }
    Json body = Json::object();
    body["results"] = results;
    return QByteArray::fromStdString(body.dump());
}

// Each change carries a whole prompt from promptFields as its snapshot, so most of the page's
// bytes are snapshot text.
QByteArray pullPage()
{
    Json changes = Json::array();
    for (int i = 0; i < 200; ++i) {
        Json change = Json::object();
        change["commitId"] = 5000 + i;
        change["entityType"] = "dialog";
        change["entityId"] = QStringLiteral("dialog-%1-6f1c2a9e-4b7d-4e0a-9d1f").arg(i).toStdString();
        change["operation"] = "upsert";
        change["rowVersion"] = i + 1;
        change["deletedAt"] = nullptr;
        change["snapshot"] = promptFields(i);
        change["originClientDeviceId"] = "device-9e8d";
        change["committedAt"] = 1'760'000'200'000 + i;
        changes.push_back(change);
    }
    Json page = Json::object();
    page["changes"] = changes;
    // The commit id of the last change above, 5000 + 199; it has to move with the number of
    // changes.
    page["nextCommitId"] = 5199;
    page["hasMore"] = true;
    return QByteArray::fromStdString(page.dump());
}

void BM_PushRequest(benchmark::State& state)
{
    const std::vector<SyncPushMutationRequest> mutations = pushMutations();
    // Built before the loop, so the "dumped" side pays only for writing the text, while "encoded"
    // starts from the records on each pass.
    const Json document = pushDocument(mutations);
    const auto dump = [&] { benchmark::DoNotOptimize(QByteArray::fromStdString(document.dump())); };
    const auto encode = [&] {
        benchmark::DoNotOptimize(SyncRequestBodies::push(mutations, QStringLiteral("generation-7c1d")));
    };
    quillory::bench::PairedTiming timing(state, {{"dumped", dump}, {"encoded", encode}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
}
// Manual time makes the library use the time reported for each iteration instead of its own clock,
// which would count both sides together.
BENCHMARK(BM_PushRequest)->UseManualTime();

void BM_PushResponse(benchmark::State& state)
{
    const QByteArray body = pushResponse();
    // Both counts live outside the lambdas and are overwritten on each pass, so the counters show
    // what the last pass found.
    std::size_t rows = 0;
    std::size_t parsedRows = 0;
    // at() throws when the key is missing, so a renamed field stops the benchmark instead of
    // counting zero rows.
    const auto parse = [&] { parsedRows = Json::parse(body.begin(), body.end()).at("results").size(); };
    const auto decode = [&] {
        const std::vector<SyncPushMutationResult> results =
            SyncPushMutationResult::listFromResponse(sync_wire::parseBody(body), "", "");
        rows = results.size();
        benchmark::DoNotOptimize(results.data());
    };
    quillory::bench::PairedTiming timing(state, {{"parsed", parse}, {"decoded", decode}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["parsed_rows"] = static_cast<double>(parsedRows);
}
BENCHMARK(BM_PushResponse)->UseManualTime();

// Works as BM_PushResponse does, but on 200 changes with nested snapshots, so `rows` and
// `parsed_rows` should both come to 200.
void BM_PullPage(benchmark::State& state)
{
    const QByteArray body = pullPage();
    std::size_t rows = 0;
    std::size_t parsedRows = 0;
    const auto parse = [&] { parsedRows = Json::parse(body.begin(), body.end()).at("changes").size(); };
    const auto decode = [&] {
        const SyncPullResponse page = SyncPullResponse::fromJson(sync_wire::parseBody(body));
        rows = page.changes.size();
        benchmark::DoNotOptimize(page.changes.data());
    };
    quillory::bench::PairedTiming timing(state, {{"parsed", parse}, {"decoded", decode}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["parsed_rows"] = static_cast<double>(parsedRows);
}
BENCHMARK(BM_PullPage)->UseManualTime();

// The strings repeat the benchmark function's name and the label given to PairedTiming. The
// compiler does not tie them together, so rename them in step.
const quillory::bench::BenchmarkRatio pushEncodeRatio{"push of 100 mutations, encoded / dumped", "BM_PushRequest",
                                                      "encoded", 1.3};
const quillory::bench::BenchmarkRatio pushDecodeRatio{"push results of 100 mutations, decoded / parsed",
                                                      "BM_PushResponse", "decoded", 1.3};
const quillory::bench::BenchmarkRatio pullDecodeRatio{"pull page of 200 snapshots, decoded / parsed", "BM_PullPage",
                                                      "decoded", 1.3};

} // namespace
