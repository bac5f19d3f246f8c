/*
 * Builds the message of a pull pass that ran out of time, with its budget written out to the
 * microsecond.
 */
#include "application/services/sync/sync_pull_timeout_exception.h"

namespace quillory {
namespace {

// "H:MM:SS.ffffff".
QString durationText(std::chrono::microseconds duration)
{
    const qint64 micros = duration.count();
    const qint64 seconds = micros / 1'000'000;
    // 90,500,000 microseconds give "0:01:30.500000"; the hours are neither padded nor wrapped at
    // 24.
    return QStringLiteral("%1:%2:%3.%4")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(micros % 1'000'000, 6, 10, QLatin1Char('0'));
}

} // namespace

SyncPullTimeoutException::SyncPullTimeoutException(std::chrono::microseconds budget)
    : QuilloryError(QStringLiteral("sync pull pass timed out after ") + durationText(budget))
    , budget_(budget)
{
}

} // namespace quillory
