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
    // A copy of the file for bare twins, which cannot open the one the program holds exclusively;
    // empty unless asked for.
    QString bareCopyPath;
};

// The search benchmarks' library of `dialogs` prompts: tasks of 25 prompts in projects of 40
// tasks, 200 snippets, and one task of `largeConversationDialogs` prompts besides.
testing::LibraryShape searchBenchShape(int dialogs, int largeConversationDialogs = 0);

// Generates `shape` into a new database and says on standard error how long that took. With
// `bareCopy`, the database is then closed (its log folded into the file), the file copied beside it
// for the bare twins and opened again: both sides read the same pages in the same order.
enum class BareCopy { none, made };
std::unique_ptr<GeneratedBenchLibrary> generateBenchLibrary(const testing::LibraryShape& shape,
                                                            BareCopy bareCopy = BareCopy::none);

} // namespace quillory::bench
