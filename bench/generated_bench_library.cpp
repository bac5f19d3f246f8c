#include "generated_bench_library.h"

#include "core/utils/clock.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace quillory::bench {

int requestedDialogs()
{
    bool ok = false;
    const int requested = qEnvironmentVariableIntValue("QUILLORY_BENCH_DIALOGS", &ok);
    return ok && requested > 0 ? requested : 100'000;
}

testing::LibraryShape searchBenchShape(int dialogs, int largeConversationDialogs)
{
    constexpr int dialogsPerConversation = 25;
    constexpr int conversationsPerProject = 40;
    const int conversations = std::max(1, (dialogs - largeConversationDialogs) / dialogsPerConversation);
    testing::LibraryShape shape;
    shape.seed = 2024;
    shape.projects = std::max(1, conversations / conversationsPerProject);
    shape.conversationsPerProject = conversationsPerProject;
    shape.dialogsPerConversation = dialogsPerConversation;
    shape.largeConversationDialogs = largeConversationDialogs;
    shape.snippets = 200;
    return shape;
}

std::unique_ptr<GeneratedBenchLibrary> generateBenchLibrary(const testing::LibraryShape& shape)
{
    auto library = std::make_unique<GeneratedBenchLibrary>();
    library->database = std::make_unique<AppDatabase>(library->directory.filePath(QStringLiteral("data.sqlite")),
                                                      SystemClock::shared());
    QElapsedTimer timer;
    timer.start();
    library->generated = testing::LibraryGenerator(*library->database).generate(shape);
    std::fprintf(stderr, "generated %lld prompts in %lld tasks in %.1f s\n",
                 static_cast<long long>(library->generated.dialogIds.size()),
                 static_cast<long long>(library->generated.conversationIds.size()), timer.elapsed() / 1000.0);
    return library;
}

} // namespace quillory::bench
