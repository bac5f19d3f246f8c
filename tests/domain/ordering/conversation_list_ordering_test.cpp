/*
 * Checks the order in which conversations are listed when conflict copies stand with the task they
 * came from. Such a group, a pack, has its task first and then its copies; the mode decides how
 * the packs are ordered among themselves. The helpers build records with fixed times, run the
 * ordering and reduce the result to ids, so that a case reads as input ids against expected ids. A
 * last test covers the values the ordering records derive from their own fields.
 */
#include "domain/ordering/conversation_list_ordering.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Creation and update time are both 100 so that they don't decide a case by accident; a test that
// needs other times sets them itself.
ConversationListOrderRecord task(const char* id, qint64 activity, const char* title = "Task")
{
    ConversationListOrderRecord record;
    record.id = QString::fromLatin1(id);
    record.derivedTitle = QString::fromLatin1(title);
    record.createdAt = 100;
    record.updatedAt = 100;
    record.lastActivityAt = activity;
    return record;
}

// A copy points to its source through both the group id and the origin id. Its activity of 1 is
// low, so it doesn't push its pack ahead in classic mode.
ConversationListOrderRecord copyOf(const char* id, const char* source, std::optional<qint64> madeAt,
                                   qint64 createdAt = 100)
{
    ConversationListOrderRecord record = task(id, 1);
    record.conflictGroupId = QString::fromLatin1(source);
    record.conflictOriginConversationId = QString::fromLatin1(source);
    record.conflictCreatedAt = madeAt;
    record.createdAt = createdAt;
    return record;
}

QStringList order(const std::vector<ConversationListOrderRecord>& records, ConversationListOrderingMode mode)
{
    QStringList ids;
    for (const ConversationListOrderRecord& record : ConversationListOrdering::order(records, mode)) {
        ids << record.id;
    }
    return ids;
}

TEST(ConversationListOrderingTest, OrdersPacksByModeAndMembersAlike)
{
    using Mode = ConversationListOrderingMode;
    ConversationListOrderRecord pinned = task("P", 1);
    pinned.pinned = true;
    // Its activity of 0 counts as none, so the 700 set below puts it ahead of "B" with 9.
    ConversationListOrderRecord idle = task("I", 0);
    idle.updatedAt = 700; // no activity time: the update time counts

    struct Case {
        const char* name;
        std::vector<ConversationListOrderRecord> input;
        Mode mode;
        QStringList expected;
    };
    // In repository mode a pack stands where its first member appears in the input: A2, B, A
    // becomes A, A2, B. Among copies, A0 without a time made comes first, then A1, A2a and A2b,
    // all made at 20, and A3 at 50. A1 was created at 3 and leads the other two, which were both
    // created at 7 and are ordered by id. In classic mode "alpha" and "ALPHA" tie once
    // lower-cased, so the key puts k1 before k2, and "Beta" follows.
    const std::vector<Case> cases = {
        {"empty", {}, Mode::repository, {}},
        {"copy joins its pack",
         {task("A", 5), task("B", 9), copyOf("A2", "A", 1), task("C", 1)},
         Mode::repository,
         {"A", "A2", "B", "C"}},
        {"copy before its task in the input",
         {copyOf("A2", "A", 1), task("B", 9), task("A", 5)},
         Mode::repository,
         {"A", "A2", "B"}},
        {"copies by time made, then creation, then id",
         {copyOf("A3", "A", 50), copyOf("A2b", "A", 20, 7), copyOf("A2a", "A", 20, 7), copyOf("A1", "A", 20, 3),
          copyOf("A0", "A", std::nullopt, 10), task("A", 5)},
         Mode::repository,
         {"A", "A0", "A1", "A2a", "A2b", "A3"}},
        {"classic: newest activity first", {task("A", 5), task("B", 9), idle}, Mode::classic, {"I", "B", "A"}},
        {"classic: a pinned copy lifts its pack",
         {task("B", 9), task("A", 5),
          [] {
              ConversationListOrderRecord copy = copyOf("A2", "A", 1);
              copy.pinned = true;
              return copy;
          }()},
         Mode::classic,
         {"A", "A2", "B"}},
        {"classic: pinned beats activity", {task("B", 9), pinned}, Mode::classic, {"P", "B"}},
        {"classic: equal activity by lower-cased title, then key",
         {task("k3", 5, "Beta"), task("k2", 5, "alpha"), task("k1", 5, "ALPHA")},
         Mode::classic,
         {"k1", "k2", "k3"}},
        {"orphan copy forms its own pack", {task("B", 9), copyOf("X2", "X", 1)}, Mode::classic, {"B", "X2"}},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        EXPECT_EQ(order(scenario.input, scenario.mode), scenario.expected);
    }
}

// Both effective times fall back to the update time, 40, while the activity is 0 and the
// completion time is unset; then their own values, 50 and 60, win.
TEST(ConversationListOrderingTest, RecordsDeriveTheirTimesAndCopyLabel)
{
    ConversationListOrderRecord record = task("A", 0);
    record.updatedAt = 40;
    EXPECT_EQ(record.effectiveLastActivityAt(), 40);
    EXPECT_EQ(record.effectiveCompletedAt(), 40);
    record.lastActivityAt = 50;
    record.completedAt = 60;
    EXPECT_EQ(record.effectiveLastActivityAt(), 50);
    EXPECT_EQ(record.effectiveCompletedAt(), 60);

    EXPECT_EQ(record.conflictCopyLabel(), std::nullopt);
    ConversationListOrderRecord copy = copyOf("A2", "A", 1);
    // A missing, an empty and a blank device name all give the label without a device; a real name
    // is trimmed before it is appended.
    for (const std::optional<QString>& name :
         {std::optional<QString>(), std::optional<QString>(QString()), std::optional<QString>(QStringLiteral(" \t"))}) {
        copy.conflictSourceDeviceName = name;
        EXPECT_EQ(copy.conflictCopyLabel(), QStringLiteral("Conflict copy"));
    }
    copy.conflictSourceDeviceName = QStringLiteral("  Laptop ");
    EXPECT_EQ(copy.conflictCopyLabel(), QStringLiteral("Conflict copy from Laptop"));
}

} // namespace
} // namespace quillory
