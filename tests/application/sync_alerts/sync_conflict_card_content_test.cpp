/*
 * Pins what a conflict card shows for a staged entry. The tests take a plain entry from
 * ScriptedSyncConflicts::entry(), change only the fields in question and compare the card that
 * Card::of() builds from it. They cover the wording, whether the card can be acknowledged, the
 * meta lines, and how stored snapshot JSON becomes a formatted section, a note or nothing.
 */
#include "application/sync_alerts/scripted_sync_conflicts.h"
#include "application/sync_alerts/sync_conflict_card_content.h"
#include "core/utils/time_utils.h"

#include <gtest/gtest.h>

namespace quillory::testing {
namespace {

using Card = SyncConflictCardContent;

TEST(SyncConflictCardContentTest, TitlesAndSubtitlesFollowTheEntityTypeAndConflictKind)
{
    // The title follows the entity type and the subtitle the conflict kind. Each row uses a
    // different type and a different kind, so a wrong mapping of either shows up; an unknown kind
    // falls back to "Sync alert".
    const struct {
        SyncEntityType type;
        ConflictKind kind;
        const char* title;
        const char* subtitle;
    } cases[] = {
        {SyncEntityType::project, ConflictKind::staleWrite, "Project sync alert", "Stale change"},
        {SyncEntityType::dialogTagLink, ConflictKind::uniquenessConflict, "Prompt tag link sync alert",
         "Duplicate data alert"},
        {SyncEntityType::dialogVersion, ConflictKind::deleteConflict, "Prompt version sync alert", "Delete alert"},
        {SyncEntityType::attachment, ConflictKind::remoteDeleted, "Attachment sync alert", "Remote item deleted"},
        {SyncEntityType::dialog, ConflictKind::unknown, "Prompt sync alert", "Sync alert"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        ConflictStagingEntry entry = ScriptedSyncConflicts::entry(QStringLiteral("c"), testCase.type);
        entry.conflictKind = testCase.kind;
        const Card card = Card::of(entry);
        EXPECT_EQ(card.title, QString::fromUtf8(testCase.title));
        EXPECT_EQ(card.subtitle, QString::fromUtf8(testCase.subtitle));
        EXPECT_TRUE(card.canAcknowledge);
    }
}

TEST(SyncConflictCardContentTest, ARepairAlertSaysSoAndCannotBeAcknowledged)
{
    ConflictStagingEntry entry = ScriptedSyncConflicts::entry(QStringLiteral("c"), SyncEntityType::dialog);
    // The autoForkFallbackRepair flag in the local snapshot overrides the usual wording: without
    // it, this entry would read "Prompt sync alert" and "Stale change" and could be acknowledged.
    entry.localSnapshotJson = QStringLiteral(R"({"autoForkFallbackRepair":true,"draftText":"<b>mine</b>"})");
    const Card card = Card::of(entry);
    EXPECT_EQ(card.title, QStringLiteral("Sync repair alert"));
    EXPECT_EQ(card.subtitle, QStringLiteral("Automatic copy needs attention"));
    EXPECT_FALSE(card.canAcknowledge);
    ASSERT_TRUE(card.localSnapshot.has_value());
    EXPECT_EQ(card.localSnapshot->title, QStringLiteral("Local mutation"));
    // The JSON is indented by two spaces, and the tags in the draft stay literal text instead of
    // being escaped or dropped.
    EXPECT_EQ(card.localSnapshot->json,
              QStringLiteral("{\n  \"autoForkFallbackRepair\": true,\n  \"draftText\": \"<b>mine</b>\"\n}"));
    EXPECT_TRUE(card.explanation.startsWith(QStringLiteral("The app could not finish preserving")));
}

TEST(SyncConflictCardContentTest, MetaLinesShowTheAccountAndRowVersionOnlyWhenKnown)
{
    ConflictStagingEntry entry = ScriptedSyncConflicts::entry(QStringLiteral("c"), SyncEntityType::conversation);
    entry.entityId = QStringLiteral("3f2a");
    // An empty account id counts as unknown, so no Account line appears. The helper sets no row
    // version either, which leaves two lines.
    entry.accountId = QString();
    const std::vector<Card::MetaLine> bare = Card::of(entry).metaLines;
    EXPECT_EQ(bare, (std::vector<Card::MetaLine>{
                        {QStringLiteral("Entity"), QStringLiteral("conversation:3f2a")},
                        {QStringLiteral("Detected"), time_utils::formatTimestamp(entry.detectedAt)},
                    }));

    entry.accountId = QStringLiteral("account-1");
    // Zero is a known version. Only a missing one hides the line, so a check that treats 0 as
    // absent would fail here.
    entry.remoteRowVersion = 0;
    const std::vector<Card::MetaLine> full = Card::of(entry).metaLines;
    // Stops the test before the indexing below could run past a shorter list.
    ASSERT_EQ(full.size(), 4u);
    EXPECT_EQ(full[2], (Card::MetaLine{QStringLiteral("Account"), QStringLiteral("account-1")}));
    EXPECT_EQ(full[3], (Card::MetaLine{QStringLiteral("Remote row version"), QStringLiteral("0")}));
}

TEST(SyncConflictCardContentTest, TheServersSideIsAnObjectSectionOrTheMissingSnapshotNote)
{
    // The note needs both the boolean true and this exact reason. Another reason, or "true" as a
    // string, leaves an ordinary object that is shown as a section. An array, empty text or broken
    // JSON gives neither section nor note.
    const struct {
        const char* remote;
        bool section;
        bool note;
    } cases[] = {
        {R"({"unavailable":true,"reason":"other"})", true, false},
        {R"({"unavailable":true,"reason":"stale_row_version_from_push_result"})", false, true},
        {R"({"unavailable":"true","reason":"stale_row_version_from_push_result"})", true, false},
        {R"([{"title":"x"}])", false, false},
        {"", false, false},
        {"{broken", false, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.remote);
        ConflictStagingEntry entry = ScriptedSyncConflicts::entry(QStringLiteral("c"));
        entry.remoteSnapshotJson = QString::fromUtf8(testCase.remote);
        const Card card = Card::of(entry);
        EXPECT_EQ(card.remoteSnapshot.has_value(), testCase.section);
        EXPECT_EQ(card.remoteNote.has_value(), testCase.note);
        // The helper leaves the local snapshot unset, so nothing from the server's side may appear
        // as the local one.
        EXPECT_FALSE(card.localSnapshot.has_value());
    }
    ConflictStagingEntry entry = ScriptedSyncConflicts::entry(QStringLiteral("c"));
    // The key "z" is stored before "a" on purpose: a round trip through QJsonObject, which sorts
    // its keys, would put "a" first.
    entry.remoteSnapshotJson = QStringLiteral(R"({"z":1,"a":{"b":[1,2]}})");
    EXPECT_EQ(Card::of(entry).remoteSnapshot->json,
              QStringLiteral("{\n  \"z\": 1,\n  \"a\": {\n    \"b\": [\n      1,\n      2\n    ]\n  }\n}"))
        << "keys keep their stored order";
}

} // namespace
} // namespace quillory::testing
