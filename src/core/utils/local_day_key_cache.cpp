/*
 * Reuses the last day's key while times stay within its bounds, and recomputes all three members
 * otherwise.
 */
#include "core/utils/local_day_key_cache.h"

#include "core/utils/time_utils.h"

#include <QDateTime>

namespace quillory {

const QString& LocalDayKeyCache::keyOf(qint64 ms)
{
    if (ms >= dayStart_ && ms < dayEnd_) {
        return key_;
    }
    const QDate day = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).date();
    dayStart_ = day.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    dayEnd_ = day.addDays(1).startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    // References returned by earlier calls now read this new key.
    key_ = time_utils::calendarDayKey(day);
    return key_;
}

} // namespace quillory
