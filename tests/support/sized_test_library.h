#pragma once

#include <QStringList>

namespace quillory {
class AppDatabase;
}

namespace quillory::testing {

// A generated library (projects, tasks, prompts with versions and tags, snippets) topped up with
// snippets until it holds exactly `entities` entities of the kinds a restore/reset carries.
void fillLibraryWithEntities(AppDatabase& database, int entities);

// Those entities as "type:id", sorted: projects other than "[No project]", tasks and snippets
// that are not archived, and the prompts of those tasks.
QStringList restoredEntities(AppDatabase& database);

} // namespace quillory::testing
