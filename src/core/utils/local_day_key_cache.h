#pragma once

#include <QString>
#include <QtGlobal>

namespace quillory {

// The calendar day key (time_utils::calendarDayKey) of times that mostly fall on the day asked
// for last, as the completed tasks of a list sorted by completion do. The local bounds of that
// day are kept, so a time inside them needs no conversion to local time; any other time finds
// its day and bounds anew, whatever the daylight saving shifts of the day.
class LocalDayKeyCache {
public:
    const QString& keyOf(qint64 ms);

private:
    // [dayStart_, dayEnd_) is the last day found; empty at first.
    qint64 dayStart_ = 0;
    qint64 dayEnd_ = 0;
    QString key_;
};

} // namespace quillory
