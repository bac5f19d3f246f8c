/*
 * Builds a generated library in a temporary directory for benchmarks to run on. A prompt count is
 * divided into tasks and projects to give a shape, and a new database is filled to that shape. The
 * database is handed over open, after either a checkpoint or a close, copy and reopen.
 */
#include "generated_bench_library.h"

#include "core/utils/clock.h"
#include "support/run_to_completion.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace quillory::bench {

int requestedDialogs()
{
    bool ok = false;
    const int requested = qEnvironmentVariableIntValue("QUILLORY_BENCH_DIALOGS", &ok);
    // Unset, non-numeric, zero and negative values all fall back to the default.
    return ok && requested > 0 ? requested : 100'000;
}

testing::LibraryShape searchBenchShape(int dialogs, int largeConversationDialogs)
{
    constexpr int dialogsPerConversation = 25;
    constexpr int conversationsPerProject = 40;
    // The large task's prompts come out of the total first.
    const int conversations = std::max(1, (dialogs - largeConversationDialogs) / dialogsPerConversation);
    testing::LibraryShape shape;
    shape.seed = 2024;
    // Both divisions round down, so the library can fall short of the request: 2,500 prompts give
    // 100 tasks, then 2 projects of 40, which is 80 tasks.
    shape.projects = std::max(1, conversations / conversationsPerProject);
    shape.conversationsPerProject = conversationsPerProject;
    shape.dialogsPerConversation = dialogsPerConversation;
    shape.largeConversationDialogs = largeConversationDialogs;
    shape.snippets = 200;
    return shape;
}

std::unique_ptr<GeneratedBenchLibrary> generateBenchLibrary(const testing::LibraryShape& shape, BareCopy bareCopy)
{
    auto library = std::make_unique<GeneratedBenchLibrary>();
    const QString path = library->directory.filePath(QStringLiteral("data.sqlite"));
    library->database = std::make_unique<AppDatabase>(path, SystemClock::shared());
    QElapsedTimer timer;
    timer.start();
    library->generated = testing::LibraryGenerator(*library->database).generate(shape);
    std::fprintf(stderr, "generated %lld prompts in %lld tasks in %.1f s\n",
                 static_cast<long long>(library->generated.dialogIds.size()),
                 static_cast<long long>(library->generated.conversationIds.size()), timer.elapsed() / 1000.0);
    // The timing starts from the library as the program finds it at start, its log folded into
    // the file (closing the last connection does that), not behind the generation's whole log:
    // otherwise the first writes measured pay for checkpointing it.
    if (bareCopy == BareCopy::none) {
        testing::runToCompletion(library->database->checkpoint());
    }
    if (bareCopy == BareCopy::made) {
        // The order matters: the copy is taken only once the log is in the main file, since only
        // that file is copied, and the old object is gone before the path is opened again.
        testing::runToCompletion(library->database->close());
        library->database.reset();
        library->bareCopyPath = library->directory.filePath(QStringLiteral("bare-copy.sqlite"));
        if (!QFile::copy(path, library->bareCopyPath)) {
            throw std::runtime_error("the generated library could not be copied for the bare twins");
        }
        library->database = std::make_unique<AppDatabase>(path, SystemClock::shared());
    }
    return library;
}

} // namespace quillory::bench
