#pragma once

#include "application/services/sync/local_library_sync_content_summary.h"

#include <qcoro/qcorotask.h>

namespace quillory {

class AppDatabase;

// Counts the local content that a sync decision would upload or replace, on the database worker.
// Archived rows do not count, nor do prompts of archived tasks, whatever the prompt's own state.
class LocalLibrarySyncContentDetector {
public:
    explicit LocalLibrarySyncContentDetector(AppDatabase& database);

    QCoro::Task<LocalLibrarySyncContentSummary> summarize();

private:
    AppDatabase& database_;
};

} // namespace quillory
