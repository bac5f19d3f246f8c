#pragma once

#include "application/services/sync/local_library_sync_content_summary.h"
#include "infrastructure/network/sync/sync_state_bootstrap_response.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory {

// What the library resolution dialog tells about the two libraries that sync must choose between:
// the account, the local counts, and the cloud's counts and history.
struct LibraryResolutionContext {
    std::optional<LocalLibrarySyncContentSummary> localContent;
    std::optional<SyncStateBootstrapResponse> serverState;
    std::optional<QString> accountEmail;

    bool hasAnyContext() const;
    // The dialog's context block, one line per fact that is known.
    QStringList lines() const;

    // "2 projects", "1 conversation", "0 dialogs".
    static QString entityCount(qint64 count, const QString& noun);
    // "Local library: 2 projects, 1 conversation, 0 dialogs, 3 snippets."
    static QString counts(const QString& label, qint64 projects, qint64 conversations, qint64 dialogs, qint64 snippets);
};

} // namespace quillory
