#pragma once

#include <QString>

namespace quillory {

// Why writing into a folder failed, in words a user can act on: a full disk is named as such
// ("there is not enough space in <folder>"), anything else by the system's description of the
// error. Archive libraries report their own numeric codes, which say nothing to a user; callers
// pass the errno the failed write left instead.
class WriteFailureCause {
public:
    WriteFailureCause() = delete;

    // Below this much free space a failed write is taken for a full disk whatever the error says.
    static constexpr qint64 kNearlyFullBytes = 1024 * 1024;

    static QString describe(const QString& folder, int errorNumber);
};

} // namespace quillory
