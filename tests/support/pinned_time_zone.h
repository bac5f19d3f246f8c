#pragma once

#include <QByteArray>
#include <QDate>
#include <QtGlobal>

namespace quillory::testing {

// Runs the code between its construction and its end under a fixed local time zone (the TZ
// variable), and puts the process's own zone back afterwards, so that tests of local days and
// clock changes give the same answers on every machine.
class PinnedTimeZone {
public:
    explicit PinnedTimeZone(const char* zone);
    ~PinnedTimeZone();
    PinnedTimeZone(const PinnedTimeZone&) = delete;
    PinnedTimeZone& operator=(const PinnedTimeZone&) = delete;

    // Milliseconds since the epoch of a wall-clock time in the pinned zone.
    static qint64 local(QDate date, int hour, int minute = 0);

private:
    QByteArray previous_;
    bool hadPrevious_ = false;
};

} // namespace quillory::testing
