// The memory a sync answer costs, against its size: a pull page the transport reads whole, and
// answers larger than the bound the program reads, announced by their length or not. The loopback
// server streams the padding of an answer, so the process's peak follows only what the client holds.

#include "core/quillory_error.h"
#include "infrastructure/network/http/http_exchange.h"
#include "infrastructure/network/sync/http_sync_pull_transport.h"
#include "infrastructure/network/sync/sync_access_token_provider.h"
#include "support/loopback_http_server.h"
#include "support/run_to_completion.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace quillory {
namespace {

using namespace std::chrono_literals;

constexpr qint64 kMebibyte = 1024 * 1024;

// The peak resident set of the process (VmHWM) and its current one (VmRSS), in bytes; writing 5 to
// clear_refs starts the peak over from the current resident set.
qint64 statusBytes(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(field.size()).trimmed().split(' ').front().toLongLong() * 1024;
        }
    }
    return -1;
}

void resetPeakResident()
{
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

class FixedToken final : public SyncAccessTokenProvider {
public:
    QCoro::Task<std::optional<QString>> getAccessToken() override { co_return QStringLiteral("token"); }
    QCoro::Task<std::optional<QString>> refreshAccessToken() override { co_return QStringLiteral("token"); }
};

// One pull of an empty page padded with blanks to state.range(0) MiB; range(1) says whether the
// answer announces its length. Reports the most the resident set rose above the one before a pull
// (the first pull counts most: later ones reuse the heap it left). Run each case in a process of
// its own (--benchmark_filter) for figures that earlier cases did not warm.
void BM_PullAnswerOfSize(benchmark::State& state)
{
    const qint64 size = state.range(0) * kMebibyte;
    testing::LoopbackHttpServer server;
    testing::LoopbackHttpServer::Response answer =
        testing::LoopbackHttpServer::json(R"({"changes":[],"nextCommitId":0,"hasMore":false})");
    answer.paddingAt = answer.body.size() - 1;
    answer.paddingBytes = size - answer.body.size();
    answer.announcesLength = state.range(1) != 0;
    server.setHandler([answer](const auto&) { return answer; });
    QNetworkAccessManager http;
    FixedToken tokens;
    HttpSyncPullTransport transport(http, server.url(QStringLiteral("/api/sync/pull")), tokens, 60s);

    qint64 growth = 0;
    bool refused = false;
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::processEvents();
        resetPeakResident();
        const qint64 before = statusBytes("VmRSS:");
        state.ResumeTiming();
        try {
            benchmark::DoNotOptimize(
                testing::runToCompletion(transport.pullChanges({.afterCommitId = 0, .limit = 200})));
            refused = false;
        } catch (const FormatError&) {
            refused = true;
        }
        state.PauseTiming();
        growth = std::max(growth, statusBytes("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.counters["answer_MiB"] = double(size) / kMebibyte;
    state.counters["bound_MiB"] = double(HttpExchange::defaultMaxAnswerBytes) / kMebibyte;
    state.counters["peak_growth_MiB"] = double(growth) / kMebibyte;
    state.counters["refused"] = refused ? 1 : 0;
}
BENCHMARK(BM_PullAnswerOfSize)
    ->ArgsProduct({{8, 50, 200}, {1, 0}})
    ->ArgNames({"MiB", "announced"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace quillory
