#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

// The newest commit the server reported for a generation: a pull never moves its cursor beyond it,
// so that a page naming commits the server does not have cannot put the feed out of reach.
class SyncNewestCommitSource {
public:
    virtual ~SyncNewestCommitSource() = default;
    // The newest commit id the server reported for `generationId`, asked again when the one known
    // lies below `commitId` (commits made since are legitimate); none when it reported no commit.
    virtual QCoro::Task<std::optional<qint64>> newestCommitReaching(QString generationId, qint64 commitId) = 0;
};

} // namespace quillory
