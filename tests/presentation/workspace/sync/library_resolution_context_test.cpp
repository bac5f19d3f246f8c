/*
 * Checks the lines of text that describe a local and a cloud library before a choice between them.
 * Each fact is optional and yields a line only when it is known, so the tests fill in some of them
 * and compare the resulting lines.
 */
#include "presentation/workspace/sync/library_resolution_context.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The visible counts are fixed at 1, 0, 2 and 1, so the cloud line shows both singular and plural
// nouns; only the history facts vary between tests.
SyncStateBootstrapResponse serverState(std::optional<qint64> latestCommit, bool pristine, bool history)
{
    SyncStateBootstrapResponse state;
    state.latestCommitId = latestCommit;
    state.isPristine = pristine;
    state.hasCloudHistory = history;
    state.visibleCounts = {.projects = 1, .conversations = 0, .dialogs = 2, .snippets = 1};
    return state;
}

TEST(LibraryResolutionContextTest, NamesEachKnownFactWithSingularNounsOnlyForOne)
{
    // The local counts are projects, conversations, dialogs and snippets in that order. Zero takes
    // the plural, as in "0 dialogs", and the blanks around the email are trimmed.
    const LibraryResolutionContext context{
        .localContent = LocalLibrarySyncContentSummary{2, 1, 0, 3},
        .serverState = serverState(42, false, true),
        .accountEmail = QStringLiteral("  me@example.com "),
    };
    EXPECT_TRUE(context.hasAnyContext());
    EXPECT_EQ(context.lines(), QStringList({
                                   "Account: me@example.com",
                                   "Local library: 2 projects, 1 conversation, 0 dialogs, 3 snippets.",
                                   "Cloud library: 1 project, 0 conversations, 2 dialogs, 1 snippet.",
                                   "Cloud history: established, latest commit 42.",
                               }));
}

TEST(LibraryResolutionContextTest, TheCloudHistoryLineFollowsWhatTheServerReports)
{
    // The history counts as pristine only when the server says so, reports no cloud history and
    // names no commit. A commit id outweighs the pristine flag, as the case with commit 7 shows.
    const struct {
        std::optional<qint64> latestCommit;
        bool pristine;
        bool history;
        const char* line;
    } cases[] = {
        {std::nullopt, true, false, "Cloud history: pristine."},
        {std::nullopt, true, true, "Cloud history: established."},
        {std::nullopt, false, false, "Cloud history: established."},
        {7, true, false, "Cloud history: established, latest commit 7."},
    };
    for (const auto& c : cases) {
        const LibraryResolutionContext context{.serverState = serverState(c.latestCommit, c.pristine, c.history)};
        // The history line comes after the library counts, so it is the last one.
        EXPECT_EQ(context.lines().last(), c.line);
    }
}

TEST(LibraryResolutionContextTest, AnEmailOfBlanksAloneIsNoContext)
{
    EXPECT_FALSE(LibraryResolutionContext{.accountEmail = QStringLiteral("   ")}.hasAnyContext());
    EXPECT_TRUE(LibraryResolutionContext{.accountEmail = QStringLiteral("   ")}.lines().isEmpty());
    EXPECT_FALSE(LibraryResolutionContext{}.hasAnyContext());
}

} // namespace
} // namespace quillory
