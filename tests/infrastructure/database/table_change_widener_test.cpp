/*
 * Checks which tables count as touched by a write. The widener follows parent-to-child rules for
 * deletes and unknown changes, but leaves inserts and updates at their own table. The write
 * context is tested for the step of recording: several changes to one table are merged into a
 * single kind, and that kind must not lose a delete.
 */
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/table_change_widener.h"
#include "infrastructure/database/write_context.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Changes = QHash<QString, TableChangeKind>;

// The cascade rules of the library's content tables, in their declared order.
TableChangeWidener contentRules()
{
    // In each pair a delete in the first table can also remove rows of the second. The last two
    // pairs start from a table that is itself a child, so a delete in dialogs reaches them only
    // through attachments.
    return TableChangeWidener({
        {QStringLiteral("dialogs"), QStringLiteral("dialog_versions")},
        {QStringLiteral("dialogs"), QStringLiteral("dialog_tags")},
        {QStringLiteral("tags"), QStringLiteral("dialog_tags")},
        {QStringLiteral("dialogs"), QStringLiteral("attachments")},
        {QStringLiteral("attachments"), QStringLiteral("attachment_local_cache")},
        {QStringLiteral("attachments"), QStringLiteral("attachment_transfer_jobs")},
    });
}

QSet<QString> tables(std::initializer_list<const char*> names)
{
    QSet<QString> set;
    for (const char* name : names) {
        set.insert(QString::fromUtf8(name));
    }
    return set;
}

// The kind is judged per table: in the mixed case the update of dialogs adds nothing although
// dialogs has rules, while the deleted tag adds dialog_tags. A delete in dialogs reaches three
// tables directly and two more through attachments.
TEST(TableChangeWidenerTest, WidensDeletesAndUnknownChangesTransitively)
{
    const TableChangeWidener widener = contentRules();
    struct Case {
        const char* name;
        Changes changes;
        QSet<QString> expected;
    };
    const Case cases[] = {
        {"insert stays put", {{QStringLiteral("dialogs"), TableChangeKind::insert}}, tables({"dialogs"})},
        {"update stays put", {{QStringLiteral("dialogs"), TableChangeKind::update}}, tables({"dialogs"})},
        {"delete of a prompt reaches five tables",
         {{QStringLiteral("dialogs"), TableChangeKind::deleted}},
         tables({"dialogs", "dialog_versions", "dialog_tags", "attachments", "attachment_local_cache",
                 "attachment_transfer_jobs"})},
        {"unknown change widens like a delete",
         {{QStringLiteral("attachments"), TableChangeKind::unknown}},
         tables({"attachments", "attachment_local_cache", "attachment_transfer_jobs"})},
        {"delete of a tag reaches only its links",
         {{QStringLiteral("tags"), TableChangeKind::deleted}},
         tables({"tags", "dialog_tags"})},
        {"a table without rules", {{QStringLiteral("projects"), TableChangeKind::deleted}}, tables({"projects"})},
        {"mixed kinds",
         {{QStringLiteral("dialogs"), TableChangeKind::update}, {QStringLiteral("tags"), TableChangeKind::deleted}},
         tables({"dialogs", "tags", "dialog_tags"})},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(widener.widen(c.changes), c.expected);
    }
}

// From a the rules lead to b and back to a, which must not be followed again. The way from b to c
// has to be taken all the same, so meeting a known table may end only that branch.
TEST(TableChangeWidenerTest, CyclicRulesEnd)
{
    const TableChangeWidener widener({{QStringLiteral("a"), QStringLiteral("b")},
                                      {QStringLiteral("b"), QStringLiteral("a")},
                                      {QStringLiteral("b"), QStringLiteral("c")}});
    EXPECT_EQ(widener.widen({{QStringLiteral("a"), TableChangeKind::deleted}}), tables({"a", "b", "c"}));
}

// If the later update replaced the delete, widening would stop at dialogs and miss the tables its
// cascade touched. In the other direction the kind does rise: insert followed by unknown gives
// unknown.
TEST(WriteContextTest, ADeleteIsNotDowngradedByALaterUpdateOfTheSameTable)
{
    SqliteConnection memory(QStringLiteral(":memory:"));
    WriteContext context(memory);
    context.noteChange(QStringLiteral("dialogs"), TableChangeKind::deleted);
    context.noteChange(QStringLiteral("dialogs"), TableChangeKind::update);
    context.noteChange(QStringLiteral("tags"), TableChangeKind::insert);
    context.noteChange(QStringLiteral("tags"), TableChangeKind::unknown);

    EXPECT_EQ(context.changes().value(QStringLiteral("dialogs")), TableChangeKind::deleted);
    EXPECT_EQ(context.changes().value(QStringLiteral("tags")), TableChangeKind::unknown);
}

} // namespace
} // namespace quillory
