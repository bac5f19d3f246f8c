/*
 * Reads the time through time_utils and shares one stateless instance, built on first use.
 */
#include "core/utils/clock.h"

#include "core/utils/time_utils.h"

namespace quillory {

qint64 SystemClock::nowMs() const
{
    return time_utils::nowMs();
}

SystemClock& SystemClock::shared()
{
    static SystemClock clock;
    return clock;
}

} // namespace quillory
