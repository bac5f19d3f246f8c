/*
 * Checks how two purge results are merged and when a result asks for attachment cleanup. A result
 * pairs lists of attachment paths, grouped by prompt id, with a list of entity references. Merging
 * treats the two differently: paths are concatenated, entities are kept once.
 */
#include "domain/models/local_delete_purge_result.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

const SyncEntityReference kDialogA{SyncEntityType::dialog, QStringLiteral("a")};
const SyncEntityReference kDialogB{SyncEntityType::dialog, QStringLiteral("b")};
// Shares the id "a" with kDialogA, so that the merge cases can tell whether the type counts in an
// entity's identity.
const SyncEntityReference kTaskA{SyncEntityType::conversation, QStringLiteral("a")};

struct MergeCase {
    const char* name;
    LocalDeletePurgeResult left;
    LocalDeletePurgeResult right;
    LocalDeletePurgeResult expected;
};

TEST(LocalDeletePurgeResultTest, MergeKeepsEveryPathAndEachEntityOnce)
{
    // In the first case prompt "a" has paths 1 and 2 on the left and 2 on the right, which gives
    // 1, 2, 2, while dialog "a" is listed once. Left entries come before right ones.
    const MergeCase cases[] = {
        {"same prompt: paths concatenated with duplicates, entity listed once",
         {{{"a", {"attachments/1", "attachments/2"}}}, {kDialogA}},
         {{{"a", {"attachments/2"}}, {"b", {"attachments/3"}}}, {kDialogA, kDialogB}},
         {{{"a", {"attachments/1", "attachments/2", "attachments/2"}}, {"b", {"attachments/3"}}},
          {kDialogA, kDialogB}}},
        {"same id of another type is another entity",
         {{}, {kTaskA}},
         {{}, {kDialogA, kTaskA}},
         {{}, {kTaskA, kDialogA}}},
        {"only empty path lists and no entities give the empty result",
         {{{"a", {}}}, {}},
         {{{"b", {}}}, {}},
         LocalDeletePurgeResult::empty()},
        {"an empty side leaves the other as it was",
         LocalDeletePurgeResult::empty(),
         {{{"b", {"attachments/3"}}}, {kDialogB}},
         {{{"b", {"attachments/3"}}}, {kDialogB}}},
    };
    for (const MergeCase& mergeCase : cases) {
        SCOPED_TRACE(mergeCase.name);
        const LocalDeletePurgeResult left = mergeCase.left;
        const LocalDeletePurgeResult right = mergeCase.right;
        EXPECT_EQ(left.merge(right), mergeCase.expected);
        // Neither input changes.
        EXPECT_EQ(left, mergeCase.left);
        EXPECT_EQ(right, mergeCase.right);
    }
}

// Neither a prompt with an empty list nor an entity alone calls for cleanup; a path under one of
// several prompts is enough.
TEST(LocalDeletePurgeResultTest, AttachmentCleanupNeedsAtLeastOnePath)
{
    EXPECT_FALSE(LocalDeletePurgeResult::empty().hasAttachmentCleanup());
    EXPECT_FALSE((LocalDeletePurgeResult{{{"a", {}}}, {kDialogA}}.hasAttachmentCleanup()));
    EXPECT_TRUE((LocalDeletePurgeResult{{{"a", {}}, {"b", {"attachments/1"}}}, {}}.hasAttachmentCleanup()));
}

} // namespace
} // namespace quillory
