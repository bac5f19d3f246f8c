/*
 * Collects callbacks in one list, created on first use, until they are run.
 */
#include "application_end.h"

#include <utility>
#include <vector>

namespace quillory::bench {
namespace {

std::vector<std::function<void()>>& releases()
{
    static std::vector<std::function<void()>> pending;
    return pending;
}

} // namespace

void atApplicationEnd(std::function<void()> release)
{
    releases().push_back(std::move(release));
}

void runApplicationEnd()
{
    // Emptying the list first lets a callback register another without invalidating this loop.
    std::vector<std::function<void()>> pending = std::exchange(releases(), {});
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        (*it)();
    }
}

} // namespace quillory::bench
