#pragma once

#include <QString>
#include <QStringList>

namespace quillory {
class AppDatabase;
}

namespace quillory::testing {

// How big a generated library is. Each task gets between 1 and 2n - 1 prompts for an average of n.
struct LibraryShape {
    quint64 seed = 1;
    int projects = 2;
    int conversationsPerProject = 3;
    int dialogsPerConversation = 4;
    // One more task in the first project with exactly this many prompts (none when 0).
    int largeConversationDialogs = 0;
    // Saved versions per prompt: 0 to this many.
    int maxVersionsPerDialog = 3;
    // Tag names per prompt: 0 to this many, from a small vocabulary, in varying case.
    int maxTagsPerDialog = 3;
    int snippets = 5;
};

struct GeneratedLibrary {
    QStringList projectIds;
    QStringList conversationIds;
    QStringList dialogIds;
    QStringList snippetIds;
    // The task of `largeConversationDialogs` prompts; empty without one.
    QString largeConversationId;
};

// Fills a library database through the repositories and services, the way the editor would:
// projects, tasks with titles, prompts of several paragraphs with saved versions, statuses and
// tags, the tasks' derived status and summary, the full-text rows, and snippets. Ids, texts and
// times all come from the seed, so the same shape gives the same library. Runs one write per task
// and waits for it, so it needs a running QCoreApplication (tests and benchmarks have one).
class LibraryGenerator {
public:
    explicit LibraryGenerator(AppDatabase& database)
        : database_(database)
    {
    }

    GeneratedLibrary generate(const LibraryShape& shape);

private:
    AppDatabase& database_;
};

} // namespace quillory::testing
