#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>

namespace quillory::bench {

// The CPU time the calling thread has spent, in nanoseconds.
std::int64_t threadCpuNs();

// How long the calling thread's event loop went without turning while the probe ran: a precise
// 1 ms timer ticks on that loop, and every gap between two ticks, and the one from the last tick to
// stop(), is a stretch in which the window could neither paint nor take input.
//
// On a shared machine, and more so in a virtual one, a gap is also time in which the thread was
// ready but not given a core, or woke late from its wait (an idle loop shows gaps of several
// milliseconds there). So each gap also records the CPU time the thread itself spent in it: the
// longest busy gap is the work the program did on the loop without yielding, the longest gap what
// it looked like from outside.
class GuiStallProbe {
public:
    GuiStallProbe();
    GuiStallProbe(const GuiStallProbe&) = delete;
    GuiStallProbe& operator=(const GuiStallProbe&) = delete;

    void start();
    void stop();

    // The longest gap by the wall clock, in milliseconds.
    double longestStallMs() const { return static_cast<double>(longestWallNs_) / 1e6; }
    // The most CPU time the thread spent within one gap, in milliseconds.
    double longestBusyMs() const { return static_cast<double>(longestBusyNs_) / 1e6; }
    // Gaps longer than a frame at 60 Hz (16 ms) by the wall clock.
    int framesMissed() const { return framesMissed_; }

private:
    void endGap();

    QTimer ticker_;
    QElapsedTimer wall_;
    std::int64_t gapStartCpuNs_ = 0;
    std::int64_t longestWallNs_ = 0;
    std::int64_t longestBusyNs_ = 0;
    int framesMissed_ = 0;
};

} // namespace quillory::bench
