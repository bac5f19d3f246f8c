#include "gui_stall_probe.h"

#include <algorithm>
#include <ctime>

namespace quillory::bench {
namespace {

constexpr std::int64_t kFrameNs = 16'000'000;

} // namespace

std::int64_t threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

GuiStallProbe::GuiStallProbe()
{
    ticker_.setInterval(1);
    // A coarse timer may be moved to fit other timers; this one fires as soon as the loop turns.
    ticker_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker_, &QTimer::timeout, [this] { endGap(); });
}

void GuiStallProbe::start()
{
    longestWallNs_ = 0;
    longestBusyNs_ = 0;
    framesMissed_ = 0;
    gapStartCpuNs_ = threadCpuNs();
    wall_.start();
    ticker_.start();
}

void GuiStallProbe::stop()
{
    ticker_.stop();
    // The stretch after the last tick counts too: a stall at the very end would be lost otherwise.
    endGap();
}

void GuiStallProbe::endGap()
{
    const std::int64_t wallNs = wall_.nsecsElapsed();
    const std::int64_t cpuNs = threadCpuNs();
    wall_.restart();
    longestWallNs_ = std::max(longestWallNs_, wallNs);
    longestBusyNs_ = std::max(longestBusyNs_, cpuNs - gapStartCpuNs_);
    framesMissed_ += wallNs > kFrameNs ? 1 : 0;
    gapStartCpuNs_ = cpuNs;
}

} // namespace quillory::bench
