#include "application/services/editor/known_stored_draft.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The serial tells a judgement of the row made against an earlier text from one made against the
// current text, without the long text being compared: the very string moves nothing, any other
// string moves it, equal or not.
TEST(KnownStoredDraftTest, TheSerialMovesForAnotherStringButNotForTheSameOne)
{
    KnownStoredDraft known;
    const QString written = QStringLiteral("written here");
    struct Step {
        const char* what;
        std::optional<QString> text;
        bool moves;
    };
    const Step steps[] = {
        {"a first text", written, true},
        {"a copy sharing its data", QString(written), false},
        {"an equal text in a string of its own", QString::fromUtf8("written here"), true},
        {"no row known", std::nullopt, true},
        {"still no row", std::nullopt, false},
    };
    for (const Step& step : steps) {
        const quint64 before = known.serial();
        known.set(step.text);
        EXPECT_EQ(known.serial() != before, step.moves) << step.what;
        EXPECT_EQ(known.snapshot().text, step.text) << step.what;
    }
}

// A write on the worker records its text only while nothing replaced the text it started from.
TEST(KnownStoredDraftTest, AWriteRecordsItsTextOnlyWhileTheTextItStartedFromIsStillKnown)
{
    KnownStoredDraft known;
    known.set(QStringLiteral("loaded"));
    const quint64 loaded = known.serial();

    EXPECT_TRUE(known.replaceIfStill(loaded, QStringLiteral("written")));
    EXPECT_EQ(known.snapshot().text, QStringLiteral("written"));
    EXPECT_NE(known.serial(), loaded);

    EXPECT_FALSE(known.replaceIfStill(loaded, QStringLiteral("written again"))) << "another text came meanwhile";
    EXPECT_EQ(known.snapshot().text, QStringLiteral("written"));
    EXPECT_EQ(known.snapshot().serial, known.serial());
}

// Where the data stood when the row was seen holding the text belongs to that text alone: a write
// records it, the very string known again keeps it, and any other text drops it, so that no mark
// ever vouches for a text the row was not seen holding.
TEST(KnownStoredDraftTest, WhereTheRowWasSeenHoldingTheTextGoesWithThatTextAlone)
{
    KnownStoredDraft known;
    known.set(QStringLiteral("loaded"));
    EXPECT_FALSE(known.snapshot().heldAt);

    const QString written = QStringLiteral("written");
    const HeldDraftRow mark{QStringLiteral("d1"), {.connection = 1, .totalChanges = 5, .dataVersion = 2}};
    ASSERT_TRUE(known.replaceIfStill(known.serial(), written, mark));
    EXPECT_EQ(known.snapshot().heldAt, mark);

    known.set(written);
    EXPECT_EQ(known.snapshot().heldAt, mark) << "the same string";
    known.set(QString::fromUtf8("written"));
    EXPECT_FALSE(known.snapshot().heldAt) << "an equal text in a string of its own";

    ASSERT_TRUE(known.replaceIfStill(known.serial(), written, mark));
    known.set(std::nullopt);
    EXPECT_FALSE(known.snapshot().heldAt) << "no row known";
}

} // namespace
} // namespace quillory
