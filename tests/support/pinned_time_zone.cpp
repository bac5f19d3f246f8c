/*
 * Swaps the TZ variable and has the C library reread it, on construction and again on destruction.
 */
#include "support/pinned_time_zone.h"

#include <QDateTime>
#include <QTime>

#include <ctime>

namespace quillory::testing {

PinnedTimeZone::PinnedTimeZone(const char* zone)
    : previous_(qgetenv("TZ"))
    , hadPrevious_(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", zone);
    tzset();
}

PinnedTimeZone::~PinnedTimeZone()
{
    // An unset TZ and an empty one differ, so the flag decides between restoring and removing.
    if (hadPrevious_) {
        qputenv("TZ", previous_);
    } else {
        qunsetenv("TZ");
    }
    tzset();
}

qint64 PinnedTimeZone::local(QDate date, int hour, int minute)
{
    return QDateTime(date, QTime(hour, minute), Qt::LocalTime).toMSecsSinceEpoch();
}

} // namespace quillory::testing
