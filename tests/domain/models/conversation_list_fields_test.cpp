/*
 * Checks that equality of conversation records agrees with QString's own equality for texts and
 * takes the other kinds of members into account. One test puts pairs of texts into several members
 * of two otherwise equal records; the other changes a single member of one record and expects a
 * difference. The setters work on ConversationListFields, so the same functions serve the records
 * derived from it.
 */
#include "domain/models/conversation_list_order_record.h"
#include "domain/models/conversation_summary.h"

#include <gtest/gtest.h>

#include <functional>

namespace quillory {
namespace {

// Two texts that QString's operator== holds equal or not; a record's equality must agree with it.
struct TextPair {
    const char* name;
    QString a;
    QString b;
};

// The pairs cover both outcomes at the places where a hand-written comparison could go wrong:
// shared or separate data, null against empty (equal for QString), a difference at either end, and
// a different length. Composed and decomposed letters are unequal, because QString compares code
// units without normalising them.
std::vector<TextPair> textPairs()
{
    const QString shared = QStringLiteral("Quarterly planning notes");
    return {
        {"the same data", shared, shared},
        {"equal copies", QStringLiteral("Quarterly planning notes"), QString::fromUtf8("Quarterly planning notes")},
        {"null and empty", QString(), QStringLiteral("")},
        {"last code unit differs", QStringLiteral("Quarterly planning notes"),
         QStringLiteral("Quarterly planning noteS")},
        {"first code unit differs", QStringLiteral("abc"), QStringLiteral("xbc")},
        {"one is longer", QStringLiteral("abc"), QStringLiteral("abcd")},
        {"case only", QStringLiteral("Draft"), QStringLiteral("draft")},
        {"high code units", QString::fromUtf8("Z\xc3\xbcrich \xf0\x9f\x93\x9d"),
         QString::fromUtf8("Z\xc3\xbcrich \xf0\x9f\x93\x9e")},
        {"composed and decomposed", QString::fromUtf8("\xc3\xa9"), QString::fromUtf8("e\xcc\x81")},
    };
}

// Each kind of text member of the records: a plain text and an optional one.
struct TextMember {
    const char* name;
    std::function<void(ConversationListFields&, const QString&)> set;
};

std::vector<TextMember> textMembers()
{
    return {
        {"id", [](ConversationListFields& f, const QString& text) { f.id = text; }},
        {"previewText", [](ConversationListFields& f, const QString& text) { f.previewText = text; }},
        {"conflictSourceDeviceName",
         [](ConversationListFields& f, const QString& text) { f.conflictSourceDeviceName = text; }},
    };
}

// Three members times nine pairs give 27 combinations. The expected value is computed with
// QString's operator== instead of being listed, and both directions are compared so that an
// asymmetric result shows.
TEST(ConversationListFieldsTest, TextsCompareExactlyAsQStringDoes)
{
    for (const TextMember& member : textMembers()) {
        for (const TextPair& pair : textPairs()) {
            SCOPED_TRACE(std::string(member.name) + ": " + pair.name);
            ConversationListOrderRecord a;
            ConversationListOrderRecord b;
            member.set(a, pair.a);
            member.set(b, pair.b);
            EXPECT_EQ(a == b, pair.a == pair.b);
            EXPECT_EQ(b == a, pair.a == pair.b);
        }
    }
}

TEST(ConversationListFieldsTest, EveryKindOfMemberTakesPart)
{
    // Each change is applied to one of two default records. A completion time of 0 must differ
    // from no time, and an empty reason from no reason, so a comparison that treats a missing
    // value as its default would fail here.
    const std::vector<std::pair<const char*, std::function<void(ConversationListFields&)>>> changes = {
        {"a count", [](ConversationListFields& f) { f.dialogCount = 1; }},
        {"a flag", [](ConversationListFields& f) { f.pinned = true; }},
        {"a time that was none", [](ConversationListFields& f) { f.completedAt = 0; }},
        {"an optional text that was none, now empty", [](ConversationListFields& f) { f.conflictReason = QString(); }},
        {"the last member", [](ConversationListFields& f) { f.conflictReason = QStringLiteral("x"); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        ConversationSummary a;
        ConversationSummary b;
        change(b);
        EXPECT_FALSE(a == b);
    }
    ConversationSummary a;
    ConversationSummary b;
    b.projectName = QStringLiteral("Work");
    EXPECT_FALSE(a == b) << "a derived record's own members still take part";
}

} // namespace
} // namespace quillory
