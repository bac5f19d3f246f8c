#pragma once

#include "infrastructure/database/app_database.h"
#include "support/library_generator.h"

#include <QTemporaryDir>

#include <memory>

namespace quillory::bench {

// How many prompts a benchmark's generated library holds: QUILLORY_BENCH_DIALOGS, else 100,000.
int requestedDialogs();

// A generated library in a temporary folder of its own, kept for the whole benchmark program.
struct GeneratedBenchLibrary {
    QTemporaryDir directory;
    std::unique_ptr<AppDatabase> database;
    testing::GeneratedLibrary generated;
};

// The search benchmarks' library of `dialogs` prompts: tasks of 25 prompts in projects of 40
// tasks, 200 snippets, and one task of `largeConversationDialogs` prompts besides.
testing::LibraryShape searchBenchShape(int dialogs, int largeConversationDialogs = 0);

// Generates `shape` into a new database and says on standard error how long that took.
std::unique_ptr<GeneratedBenchLibrary> generateBenchLibrary(const testing::LibraryShape& shape);

} // namespace quillory::bench
