/*
 * Runs DialogRepository against a test library database and checks what its reads, writes and
 * watches give back for the prompts of one task. A test first seeds rows through
 * TestLibraryDatabase, which works beside the repository, then reads through the static functions
 * that take a connection or through the repository's own methods, whose results
 * testing::runToCompletion waits for. Watch tests collect deliveries in vectors and call settle()
 * after a write before they look at them. Tests that try several scenarios build a new database
 * for each one, so that one scenario's writes cannot reach the next.
 */
#include "infrastructure/repositories/dialog_repository.h"

#include "core/id_generator.h"
#include "infrastructure/database/sqlite/sqlite_change_mark.h"
#include "infrastructure/repositories/tag_repository.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::TestLibraryDatabase;

// GoogleTest builds a new fixture for each test, so every test starts with project p1 and its task
// c1 and with no prompts. The project goes in before the task that names it.
class DialogRepositoryTest : public ::testing::Test {
protected:
    DialogRepositoryTest()
    {
        library.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
        library.insertConversation(QStringLiteral("c1"), QStringLiteral("p1"), QStringLiteral("Task"));
    }

    // Puts a prompt straight into c1 without going through the repository. No creation time is
    // passed, so a test that needs two prompts created at different times advances library.clock()
    // between the calls.
    void addDialog(const QString& id, qint64 sortOrder, const QString& draft = QString(),
                   const QString& status = QStringLiteral("OPEN"))
    {
        library.insertDialog({.id = id,
                              .conversationId = QStringLiteral("c1"),
                              .status = status,
                              .draftText = draft,
                              .sortOrder = sortOrder});
    }

    // Keeps the order of the input, so comparing the result with an expected list checks the order
    // of the prompts as well as which ones are there.
    QStringList ids(const std::vector<Dialog>& dialogs)
    {
        QStringList result;
        for (const Dialog& dialog : dialogs) {
            result << dialog.id;
        }
        return result;
    }

    // T cannot be deduced from a lambda passed as a std::function, so callers name it, as in
    // read<qint64>(...).
    template <class T> T read(std::function<T(SqliteConnection&)> work) { return library.read<T>(std::move(work)); }

    // Members are built in this order and destroyed in reverse. The repository and the tags take
    // the library's database, and the tags also take ids_, so library has to stay first and ids_
    // ahead of tags.
    TestLibraryDatabase library;
    DialogRepository repository{library.database()};
    IdGenerator ids_;
    TagRepository tags{library.database(), ids_, library.clock()};
};

TEST_F(DialogRepositoryTest, AHiddenPromptLeavesTheVisibleReadsButNotThePlainOnes)
{
    // hide makes d2 invisible in one particular way; stillVisible is what the visible lists must
    // then hold.
    struct Case {
        const char* name;
        std::function<void(TestLibraryDatabase&)> hide;
        QStringList stillVisible;
    };
    // Marking d2 itself leaves its sibling d1 in the lists. Archiving the task, or marking the
    // task or the project for deletion, takes both prompts out although neither prompt's own row
    // is marked.
    const std::vector<Case> cases = {
        {"archived task", [](TestLibraryDatabase& db) { db.archiveConversation(QStringLiteral("c1")); }, {}},
        {"prompt awaiting delete",
         [](TestLibraryDatabase& db) { db.markPendingDelete(QStringLiteral("dialog"), QStringLiteral("d2")); },
         {QStringLiteral("d1")}},
        {"task awaiting delete",
         [](TestLibraryDatabase& db) { db.markPendingDelete(QStringLiteral("conversation"), QStringLiteral("c1")); },
         {}},
        {"project awaiting delete",
         [](TestLibraryDatabase& db) { db.markPendingDelete(QStringLiteral("project"), QStringLiteral("p1")); },
         {}},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        // A new database for each scenario; otherwise the archived task of the first case would
        // keep the later cases empty whatever they did.
        TestLibraryDatabase db;
        db.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
        db.insertConversation(QStringLiteral("c1"), QStringLiteral("p1"));
        db.insertDialog({.id = QStringLiteral("d1"), .conversationId = QStringLiteral("c1"), .sortOrder = 1});
        // The gap between positions 1 and 7 matters for the nextSortOrder check below: the highest
        // position plus one is 8, while counting the two rows would give 3.
        db.insertDialog({.id = QStringLiteral("d2"), .conversationId = QStringLiteral("c1"), .sortOrder = 7});
        scenario.hide(db);

        const auto visible = db.read<std::vector<Dialog>>([](SqliteConnection& c) {
            return DialogRepository::listVisibleDialogsForConversation(c, QStringLiteral("c1"));
        });
        const auto items = db.read<std::vector<DialogListItem>>([](SqliteConnection& c) {
            return DialogRepository::dialogListItemsForConversation(c, QStringLiteral("c1"));
        });
        // d2 is hidden in every scenario, so reading it alone must find nothing, even in the case
        // where d1 stays listed.
        const auto item = db.read<std::optional<DialogListItem>>(
            [](SqliteConnection& c) { return DialogRepository::dialogListItemById(c, QStringLiteral("d2")); });
        const auto scope = db.read<std::vector<DialogQuickSearchScopeItem>>(
            [](SqliteConnection& c) { return DialogRepository::dialogQuickSearchScope(c, QStringLiteral("c1")); });
        QStringList listed;
        for (const DialogListItem& entry : items) {
            listed << entry.dialog.id;
        }
        QStringList scoped;
        for (const DialogQuickSearchScopeItem& entry : scope) {
            scoped << entry.dialogId;
        }
        EXPECT_EQ(ids(visible), scenario.stillVisible);
        EXPECT_EQ(listed, scenario.stillVisible);
        EXPECT_EQ(scoped, scenario.stillVisible);
        EXPECT_FALSE(item);

        // From here on come the plain reads, which must still see both prompts however they were
        // hidden.
        EXPECT_TRUE(db.read<std::optional<Dialog>>(
            [](SqliteConnection& c) { return DialogRepository::getById(c, QStringLiteral("d2")); }));
        EXPECT_EQ(db.read<std::vector<Dialog>>([](SqliteConnection& c) {
                        return DialogRepository::listDialogsForConversation(c, QStringLiteral("c1"));
                    }).size(),
                  2u);
        // A hidden prompt keeps its position. If the read skipped d2 while it awaits deletion, the
        // answer would be 1 + 1 = 2 instead of 7 + 1 = 8.
        EXPECT_EQ(db.read<qint64>(
                      [](SqliteConnection& c) { return DialogRepository::nextSortOrder(c, QStringLiteral("c1")); }),
                  8);
        // Only the presence of a prompt is checked, so this does not settle which of the two is
        // returned.
        EXPECT_TRUE(db.read<std::optional<Dialog>>(
            [](SqliteConnection& c) { return DialogRepository::latestOpenDialog(c, QStringLiteral("c1")); }));
    }
}

// The newest saved version is what a prompt without a draft shows; a prompt with a draft shows
// that, and its versions are not read.
TEST_F(DialogRepositoryTest, ListItemsCarryTagsInNameOrderTheNewestVersionAndTheAttachmentCount)
{
    // d2 is written first but stands at position 2, so a list in the order of writing would put it
    // ahead of d1 and fail the checks on items[0].
    addDialog(QStringLiteral("d2"), 2);
    library.insertVersion(QStringLiteral("d2"), 1, QStringLiteral("first"));
    library.insertVersion(QStringLiteral("d2"), 2, QStringLiteral("second"));
    library.clock().advance(5);
    addDialog(QStringLiteral("d1"), 1, QStringLiteral("draft"));
    // d1 has both a draft and a saved version, so an empty latestSavedText below shows that the
    // version was left out, not that there was none.
    library.insertVersion(QStringLiteral("d1"), 1, QStringLiteral("saved before the draft changed"));
    library.insertAttachment(QStringLiteral("a1"), QStringLiteral("d1"), QStringLiteral("x.png"));
    library.insertAttachment(QStringLiteral("a2"), QStringLiteral("d1"), QStringLiteral("y.png"));
    // A separator that a joined text would split on stays inside one name.
    library.write<void>([this](WriteContext& context) {
        // The names are given as b, A, c||d and must come back as A, b, c||d. That order is the
        // same whether or not case counts, so the test does not depend on how case is compared.
        tags.replaceDialogTags(context, QStringLiteral("d1"),
                               {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("c||d")});
    });

    const auto items = read<std::vector<DialogListItem>>(
        [](SqliteConnection& c) { return DialogRepository::dialogListItemsForConversation(c, QStringLiteral("c1")); });
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].dialog.id, QStringLiteral("d1"));
    EXPECT_EQ(items[0].tagNames, (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c||d")}));
    EXPECT_EQ(items[0].latestSavedText, QString());
    EXPECT_EQ(items[0].attachmentCount, 2);
    EXPECT_EQ(items[0].dialog.draftText, QStringLiteral("draft"));
    EXPECT_EQ(items[1].dialog.id, QStringLiteral("d2"));
    EXPECT_TRUE(items[1].tagNames.isEmpty());
    EXPECT_EQ(items[1].latestSavedText, QStringLiteral("second"));
    EXPECT_EQ(items[1].attachmentCount, 0);
    // The same prompt read alone, as a copy reads it.
    const auto alone = read<std::optional<DialogListItem>>(
        [](SqliteConnection& c) { return DialogRepository::dialogListItemById(c, QStringLiteral("d2")); });
    ASSERT_TRUE(alone);
    // Compares the whole item, so the read of a single prompt and the list must fill every
    // compared field alike.
    EXPECT_EQ(*alone, items[1]);
}

TEST_F(DialogRepositoryTest, ListItemsReadEveryTextOfTheRowWhetherOrNotItMatchesTheDraft)
{
    // The list shares a text with the draft where their bytes agree; every other text is its own.
    // The saved text is read only for an empty draft, which it stands in for.
    struct Case {
        // The id also names the scenario in the failure trace, and is turned into a QString
        // wherever the database needs it.
        const char* id;
        const char* status;
        QString draft;
        QString searchBody;
        QString saved;
    };
    // In "prefix" the search body begins with the draft and the saved text is the start of it, so
    // a comparison that stopped at the shorter text would take them for equal. The accented draft
    // with the emoji is 6 UTF-16 units but 10 bytes in UTF-8, so mixing up the two lengths would
    // show. The long text is 22 characters repeated 20,000 times, 440,000 in all, more than even
    // SQLite's largest page of 65,536 bytes.
    const std::vector<Case> cases = {
        {"same", "OPEN", QStringLiteral("one text"), QStringLiteral("one text"), QStringLiteral("one text")},
        {"apart", "DONE", QStringLiteral("draft"), QStringLiteral("older body"), QStringLiteral("saved")},
        {"prefix", "OPEN", QStringLiteral("draft"), QStringLiteral("draft and more"), QStringLiteral("dra")},
        {"empty draft", "DRAFT", QString(), QStringLiteral("body"), QStringLiteral("saved")},
        {"only a draft", "OPEN", QStringLiteral("\u00e9t\u00e9 \U0001F600"), QString(), QString()},
        {"nothing yet", "DRAFT", QString(), QString(), QString()},
        // Over many of SQLite's pages: the whole text, which the card's copy and the notepad take.
        {"long", "OPEN", QStringLiteral("line of a long prompt\n").repeated(20'000),
         QStringLiteral("line of a long prompt\n").repeated(20'000), QStringLiteral("saved")},
    };
    // Positions run from 1 in the order of the cases, which is what lets the loop below pair
    // items[index] with cases[index].
    qint64 sortOrder = 0;
    for (const Case& row : cases) {
        library.insertDialog({.id = QString::fromLatin1(row.id),
                              .conversationId = QStringLiteral("c1"),
                              .status = QString::fromLatin1(row.status),
                              .draftText = row.draft,
                              .plainTextSearchBody = row.searchBody,
                              .sortOrder = ++sortOrder});
        // An empty saved text means no version row at all, not a version with empty text.
        if (!row.saved.isEmpty()) {
            library.insertVersion(QString::fromLatin1(row.id), 1, row.saved);
        }
    }

    const auto items = read<std::vector<DialogListItem>>(
        [](SqliteConnection& c) { return DialogRepository::dialogListItemsForConversation(c, QStringLiteral("c1")); });
    // Has to stop the test on a mismatch, since the loop below indexes items by the number of
    // cases.
    ASSERT_EQ(items.size(), cases.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& row = cases[index];
        SCOPED_TRACE(row.id);
        const DialogListItem& item = items[index];
        // getById serves as a second way to the same row: the list's prompt must equal it in full,
        // and the checks after it compare both with what was written.
        const auto stored = read<std::optional<Dialog>>(
            [&row](SqliteConnection& c) { return DialogRepository::getById(c, QString::fromLatin1(row.id)); });
        ASSERT_TRUE(stored);
        EXPECT_EQ(item.dialog, *stored);
        EXPECT_EQ(item.dialog.conversationId, QStringLiteral("c1"));
        EXPECT_EQ(item.dialog.status, QString::fromLatin1(row.status));
        EXPECT_EQ(item.dialog.draftText, row.draft);
        EXPECT_EQ(item.dialog.plainTextSearchBody, row.searchBody);
        // "same" has a saved text but also a draft, so nothing is expected here; "empty draft"
        // expects "saved"; "nothing yet" has neither and expects empty text.
        EXPECT_EQ(item.latestSavedText, row.draft.isEmpty() ? row.saved : QString());
    }
}

TEST_F(DialogRepositoryTest, QuickSearchTakesTheDraftThenTheNewestVersionThenNothing)
{
    addDialog(QStringLiteral("draft-and-version"), 1, QStringLiteral("working"));
    library.insertVersion(QStringLiteral("draft-and-version"), 1, QStringLiteral("saved"));
    // Three spaces are still a draft. Only an empty draft gives way to the saved version, so
    // trimming the text before that decision would break this row.
    addDialog(QStringLiteral("spaces-and-version"), 2, QStringLiteral("   "));
    library.insertVersion(QStringLiteral("spaces-and-version"), 1, QStringLiteral("saved"));
    // With versions 1 and 2 saved, the text of version 2 is the one to be searched.
    addDialog(QStringLiteral("version-only"), 3);
    library.insertVersion(QStringLiteral("version-only"), 1, QStringLiteral("old"));
    library.insertVersion(QStringLiteral("version-only"), 2, QStringLiteral("new"));
    // A prompt with neither draft nor version stays in the scope with an empty text instead of
    // being dropped.
    addDialog(QStringLiteral("nothing"), 4);

    const auto scope = read<std::vector<DialogQuickSearchScopeItem>>(
        [](SqliteConnection& c) { return DialogRepository::dialogQuickSearchScope(c, QStringLiteral("c1")); });
    // The vectors are compared whole, so the order by position counts along with the texts.
    const std::vector<DialogQuickSearchScopeItem> expected = {
        {QStringLiteral("draft-and-version"), QStringLiteral("working")},
        {QStringLiteral("spaces-and-version"), QStringLiteral("   ")},
        {QStringLiteral("version-only"), QStringLiteral("new")},
        {QStringLiteral("nothing"), QString()},
    };
    EXPECT_EQ(scope, expected);
}

TEST_F(DialogRepositoryTest, OrderAndSortPositions)
{
    // A task without prompts starts at position 1, not 0.
    EXPECT_EQ(
        read<qint64>([](SqliteConnection& c) { return DialogRepository::nextSortOrder(c, QStringLiteral("c1")); }), 1);

    // The positions are 3, 1 and 1. early-b and early-a tie, and the clock moves between them, so
    // the one created first leads. Their names run the other way, so falling back on the id would
    // put early-a first and fail.
    addDialog(QStringLiteral("late"), 3);
    addDialog(QStringLiteral("early-b"), 1);
    library.clock().advance(1);
    // This prompt is DONE and is still expected in the list, which does not filter by status.
    addDialog(QStringLiteral("early-a"), 1, QString(), QStringLiteral("DONE"));
    EXPECT_EQ(ids(read<std::vector<Dialog>>([](SqliteConnection& c) {
                  return DialogRepository::listDialogsForConversation(c, QStringLiteral("c1"));
              })),
              (QStringList{QStringLiteral("early-b"), QStringLiteral("early-a"), QStringLiteral("late")}));
    // The highest position is 3, so the next is 4; the tie at 1 does not matter.
    EXPECT_EQ(
        read<qint64>([](SqliteConnection& c) { return DialogRepository::nextSortOrder(c, QStringLiteral("c1")); }), 4);

    // Two open prompts updated at the same time: the one created later is the newest.
    library.clock().advance(1);
    addDialog(QStringLiteral("open-later"), 5);
    library.write<void>([this](WriteContext& context) {
        // The time is read once and given to both rows, so their updatedAt values are exactly
        // equal and the choice between them falls to the tie rule.
        const qint64 now = library.clock().nowMs() + 10;
        DialogRepository::updateById(context, QStringLiteral("late"), {.updatedAt = now});
        DialogRepository::updateById(context, QStringLiteral("open-later"), {.updatedAt = now});
    });
    const auto latest = read<std::optional<Dialog>>(
        [](SqliteConnection& c) { return DialogRepository::latestOpenDialog(c, QStringLiteral("c1")); });
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->id, QStringLiteral("open-later"));
}

// The list finds its order apart from the rows it reads: rows written in an order against both
// keys (position, then creation time on a tie) still come in list order, every list alike.
TEST_F(DialogRepositoryTest, ListsComeInPositionThenCreationOrderWhateverOrderTheRowsWereWritten)
{
    const qint64 now = library.clock().nowMs();
    // Each id says where the row belongs in the list, and createdAt is set outright instead of
    // being left to the clock.
    struct Row {
        const char* id;
        qint64 sortOrder;
        qint64 createdAt;
    };
    // "fourth" is the oldest row, at now - 50, yet comes last because position 9 outweighs its
    // age. "first" and "second" share position 1, and the one created 10 ms earlier leads.
    for (const Row& row :
         {Row{"third", 2, now}, Row{"fourth", 9, now - 50}, Row{"second", 1, now}, Row{"first", 1, now - 10}}) {
        // The draft repeats the id, so a row's text can be checked against the row it was
        // delivered with.
        library.insertDialog({.id = QString::fromLatin1(row.id),
                              .conversationId = QStringLiteral("c1"),
                              .status = QStringLiteral("OPEN"),
                              .draftText = QStringLiteral("text of ") + QString::fromLatin1(row.id),
                              .sortOrder = row.sortOrder,
                              .createdAt = row.createdAt});
    }
    const QStringList expected = {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
                                  QStringLiteral("fourth")};

    QStringList listed;
    for (const DialogListItem& item : read<std::vector<DialogListItem>>([](SqliteConnection& c) {
             return DialogRepository::dialogListItemsForConversation(c, QStringLiteral("c1"));
         })) {
        listed << item.dialog.id;
        // A list that finds the order first and reads the rows apart from it could attach one
        // row's text to another; this check would catch it.
        EXPECT_EQ(item.dialog.draftText, QStringLiteral("text of ") + item.dialog.id);
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(ids(read<std::vector<Dialog>>([](SqliteConnection& c) {
                  return DialogRepository::listVisibleDialogsForConversation(c, QStringLiteral("c1"));
              })),
              expected);
}

// The list's watch runs after every autosave among its prompts: its rows come in the order of the
// task's index, so SQLite never sorts them (which copies each row whole, a long prompt's draft and
// search body included). Only the statement's own plan is looked at; its sub-selects sort a
// prompt's few tag names.
TEST_F(DialogRepositoryTest, ATasksPromptListIsSteppedWithoutSortingItsRows)
{
    // Gathers the top-level steps of the query plan. In SQLite's EXPLAIN QUERY PLAN output, column
    // 1 is the parent step and column 3 the description; parent 0 marks a step of the statement
    // itself, while the steps inside a sub-select name that sub-select's step as their parent.
    const QStringList outerPlan = read<QStringList>([](SqliteConnection& c) {
        QStringList steps;
        // The statement explained is the one the repository hands out, so the plan follows any
        // change to its SQL. It takes the task's id as its one bound value.
        c.forEachRow(QStringLiteral("EXPLAIN QUERY PLAN ") + DialogRepository::dialogListItemsForConversationSql(),
                     {QStringLiteral("c1")}, [&steps](const SqliteStatement& row) {
                         // A missing parent reads as -1 and so does not pass for the top level.
                         if (row.read<qint64>(1).value_or(-1) == 0) {
                             steps << row.read<QString>(3).value_or(QString());
                         }
                     });
        return steps;
    });
    // Without this, an empty plan would let the loop below pass without checking anything.
    ASSERT_FALSE(outerPlan.isEmpty());
    for (const QString& step : outerPlan) {
        // SQLite describes a separate sorting step as "USE TEMP B-TREE FOR ORDER BY".
        EXPECT_FALSE(step.contains(QStringLiteral("TEMP B-TREE"))) << step.toStdString();
    }
}

// A text known together with where the data stood when the row was seen holding it is taken as
// held only while no row has changed since, on the same connection: whatever came after the mark
// (a write of the row, its removal, a write of another prompt) is judged by reading the row, and a
// mark of another connection with the same counts never stands for this one's.
TEST_F(DialogRepositoryTest, AKnownTextIsTakenAsHeldOnlyWhileNothingChangedSinceTheRowWasSeen)
{
    // after is what happens between taking the mark and judging the text; expected is the answer
    // once it has happened.
    struct Case {
        const char* name;
        std::function<void(TestLibraryDatabase&)> after;
        DraftTextMatch expected;
    };
    // Writing another prompt also ends the use of the mark, but the answer stays holdsKnownText,
    // because reading d1's row finds the same text still there. The other two writes change the
    // answer itself.
    const std::vector<Case> cases = {
        {"nothing since", [](TestLibraryDatabase&) {}, DraftTextMatch::holdsKnownText},
        {"the row written elsewhere",
         [](TestLibraryDatabase& db) {
             db.write<void>([](WriteContext& context) {
                 DialogRepository::updateById(context, QStringLiteral("d1"), {.draftText = QStringLiteral("pulled")});
             });
         },
         DraftTextMatch::holdsOtherText},
        {"the row removed",
         [](TestLibraryDatabase& db) {
             db.write<void>([](WriteContext& context) { DialogRepository::deleteById(context, QStringLiteral("d1")); });
         },
         DraftTextMatch::rowMissing},
        {"another prompt written",
         [](TestLibraryDatabase& db) {
             db.insertDialog({.id = QStringLiteral("d2"), .conversationId = QStringLiteral("c1"), .sortOrder = 2});
         },
         DraftTextMatch::holdsKnownText},
    };
    // Takes the mark for a prompt's row as the database stands at the moment of the call, so when
    // it is called matters: it has to come before the write being tried.
    const auto markOf = [](TestLibraryDatabase& db, const QString& dialogId = QStringLiteral("d1")) {
        return db.read<std::optional<HeldDraftRow>>(
            [dialogId](SqliteConnection& c) { return HeldDraftRow::of(dialogId, c); });
    };
    // The question is about d1 whatever row the mark was taken from; the last checks of this test
    // rely on that.
    const auto judge = [](TestLibraryDatabase& db, const KnownDraftText& known) {
        return db.read<DraftTextMatch>(
            [known](SqliteConnection& c) { return DialogRepository::matchDraftText(c, QStringLiteral("d1"), known); });
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        TestLibraryDatabase db;
        db.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
        db.insertConversation(QStringLiteral("c1"), QStringLiteral("p1"));
        db.insertDialog({.id = QStringLiteral("d1"),
                         .conversationId = QStringLiteral("c1"),
                         .draftText = QStringLiteral("written here"),
                         .sortOrder = 1});
        const KnownDraftText known{QStringLiteral("written here"), 1, markOf(db)};
        // Without a mark the scenario would say nothing about how a mark is used.
        ASSERT_TRUE(known.heldAt);
        scenario.after(db);
        EXPECT_EQ(judge(db, known), scenario.expected);
    }

    // The row seen holding the text was another prompt's (a write for the prompt before, landing
    // after the next one opened): this prompt's row is read, whatever the mark says.
    TestLibraryDatabase db;
    db.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
    db.insertConversation(QStringLiteral("c1"), QStringLiteral("p1"));
    db.insertDialog({.id = QStringLiteral("d1"), .conversationId = QStringLiteral("c1"), .sortOrder = 1});
    db.insertDialog({.id = QStringLiteral("d0"),
                     .conversationId = QStringLiteral("c1"),
                     .draftText = QStringLiteral("typed before"),
                     .sortOrder = 2});
    // The mark is fresh, since nothing was written after it was taken, so its age cannot rule it
    // out. It belongs to d0, though, and d1 has no draft, so taking the mark at its word would
    // wrongly answer holdsKnownText.
    EXPECT_EQ(judge(db, {QStringLiteral("typed before"), 1, markOf(db, QStringLiteral("d0"))}),
              DraftTextMatch::holdsOtherText);

    // Two libraries written alike stand at the same counts; the row of the second holds another text.
    TestLibraryDatabase first;
    TestLibraryDatabase second;
    // Both libraries go through the same writes in the same order and differ only in the draft.
    // "known" and "other" are both five characters long, so not even the length tells the rows
    // apart.
    for (TestLibraryDatabase* db : {&first, &second}) {
        db->insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
        db->insertConversation(QStringLiteral("c1"), QStringLiteral("p1"));
        db->insertDialog({.id = QStringLiteral("d1"),
                          .conversationId = QStringLiteral("c1"),
                          .draftText = QString::fromLatin1(db == &first ? "known" : "other"),
                          .sortOrder = 1});
    }
    const KnownDraftText knownInFirst{QStringLiteral("known"), 1, markOf(first)};
    ASSERT_TRUE(knownInFirst.heldAt);
    // The mark comes from the first library and is judged in the second. Comparing the counts
    // alone would find them equal and answer holdsKnownText for a row that holds "other".
    EXPECT_EQ(judge(second, knownInFirst), DraftTextMatch::holdsOtherText);
}

// Follows one prompt through the repository's own writes. The numbers returned by updateById and
// deleteById are the rows changed, so 0 is how a caller learns that the id was not there.
TEST_F(DialogRepositoryTest, WritesUpsertUpdateAndDeleteByIdAndAnswerWhatTheyChanged)
{
    testing::runToCompletion(repository.upsert({.id = QStringLiteral("d1"),
                                                .conversationId = QStringLiteral("c1"),
                                                .draftText = QStringLiteral("one"),
                                                .sortOrder = 4,
                                                .createdAt = 10,
                                                .updatedAt = 10}));
    // The second upsert sets only its present columns on the existing row.
    testing::runToCompletion(repository.upsert({.id = QStringLiteral("d1"),
                                                .conversationId = QStringLiteral("c1"),
                                                .draftText = QStringLiteral("two"),
                                                .createdAt = 20,
                                                .updatedAt = 20}));
    auto stored = testing::runToCompletion(repository.getById(QStringLiteral("d1")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->draftText, QStringLiteral("two"));
    // The second upsert leaves out sortOrder, so the 4 from the first has to survive; replacing
    // the whole row would lose it.
    EXPECT_EQ(stored->sortOrder, 4);

    EXPECT_EQ(testing::runToCompletion(repository.updateById(QStringLiteral("d1"), {.status = QStringLiteral("DONE")})),
              1);
    // An unknown id is no error: the update completes and answers 0.
    EXPECT_EQ(
        testing::runToCompletion(repository.updateById(QStringLiteral("missing"), {.status = QStringLiteral("DONE")})),
        0);
    // Gives the prompt a version before it is deleted, so that the count at the end shows the
    // versions going with their prompt.
    library.insertVersion(QStringLiteral("d1"), 1, QStringLiteral("v"));
    EXPECT_EQ(testing::runToCompletion(repository.deleteById(QStringLiteral("d1"))), 1);
    // Deleting again completes as well and answers 0.
    EXPECT_EQ(testing::runToCompletion(repository.deleteById(QStringLiteral("d1"))), 0);
    EXPECT_FALSE(testing::runToCompletion(repository.getById(QStringLiteral("d1"))));
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_versions")), 0);
}

TEST_F(DialogRepositoryTest, TheItemStreamEmitsOnlyRealChangesAndOneAbsenceWhenThePromptGoes)
{
    addDialog(QStringLiteral("d1"), 1, QStringLiteral("text"));
    addDialog(QStringLiteral("d2"), 2);
    // The callbacks write into these vectors by reference. They are declared before the watches,
    // so they are destroyed after them.
    std::vector<std::optional<DialogListItem>> items;
    std::vector<std::vector<DialogQuickSearchScopeItem>> scopes;
    auto itemWatch = repository.watchDialogListItemById(
        QStringLiteral("d1"), [&](const std::optional<DialogListItem>& item) { items.push_back(item); });
    auto scopeWatch = repository.watchDialogQuickSearchScope(
        QStringLiteral("c1"), [&](const std::vector<DialogQuickSearchScopeItem>& scope) { scopes.push_back(scope); });
    // Each watch delivers the present state once before any change. The counts below build on this
    // first delivery, so it has to be settled before the next write.
    library.settle();
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(items[0]);
    ASSERT_EQ(scopes.size(), 1u);

    // Another prompt's status changes: neither d1's item nor any source text changed.
    testing::runToCompletion(repository.updateById(QStringLiteral("d2"), {.status = QStringLiteral("DONE")}));
    library.settle();
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(scopes.size(), 1u);

    // d1's draft is part of its list item and is also its search text, so this one write must
    // reach both watches.
    testing::runToCompletion(repository.updateById(QStringLiteral("d1"), {.draftText = QStringLiteral("edited")}));
    library.settle();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->dialog.draftText, QStringLiteral("edited"));
    EXPECT_EQ(scopes.size(), 2u);

    // Awaiting deletion already hides the prompt, so the watch reports its absence now, while the
    // row still exists.
    library.markPendingDelete(QStringLiteral("dialog"), QStringLiteral("d1"));
    library.settle();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FALSE(items[2]);
    // Removing the row changes nothing for this watch: it has already reported the absence and
    // must not repeat it, so the count stays at 3.
    testing::runToCompletion(repository.deleteById(QStringLiteral("d1")));
    library.settle();
    EXPECT_EQ(items.size(), 3u);
}

// An empty list is delivered as a list, not passed over in silence, so whoever watches can tell a
// task without prompts from one not yet read.
TEST_F(DialogRepositoryTest, AnEmptyTaskStreamsEmptyLists)
{
    std::vector<std::vector<DialogListItem>> lists;
    // Copies the records out of each delivery, so that earlier lists can still be looked at after
    // later ones arrive.
    auto watch = repository.watchDialogsForConversation(
        QStringLiteral("c1"),
        [&](const KeyedListDelivery<DialogListItem>& delivery) { lists.push_back(*delivery.records); });
    library.settle();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].empty());

    addDialog(QStringLiteral("d1"), 1);
    library.settle();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].size(), 1u);
}

// Read ahead, a task longer than the prompts asked for delivers those first, marked as part of
// its list, and then the whole as the rows that came after them; a task no longer than that
// comes whole, once.
TEST_F(DialogRepositoryTest, APromptListReadAheadComesInItsFirstPromptsThenWhole)
{
    // The counts tried lie on both sides of this limit: 0, 2 and 3 prompts must come in one
    // complete delivery, 4 and 9 in two. Exactly 3 is the edge, where nothing is left over to
    // follow.
    constexpr std::size_t kAhead = 3;
    for (const int count : {0, 2, 3, 4, 9}) {
        SCOPED_TRACE(count);
        TestLibraryDatabase db;
        db.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
        db.insertConversation(QStringLiteral("c1"), QStringLiteral("p1"));
        // Written last to first: the list's order is its positions', not the rows'.
        for (int index = count - 1; index >= 0; --index) {
            // Prompt d0 stands at position 1, d1 at position 2 and so on, so the expected list is
            // simply the ids in counting order.
            db.insertDialog({.id = QStringLiteral("d%1").arg(index),
                             .conversationId = QStringLiteral("c1"),
                             .sortOrder = index + 1});
        }
        DialogRepository dialogs(db.database());
        std::vector<KeyedListDelivery<DialogListItem>> deliveries;
        auto watch = dialogs.watchDialogsForConversation(
            QStringLiteral("c1"),
            [&](const KeyedListDelivery<DialogListItem>& delivery) { deliveries.push_back(delivery); }, {}, kAhead);
        // Twice: the run for the whole list is queued behind the first.
        db.settle();
        db.settle();
        const auto idsOf = [](const KeyedListDelivery<DialogListItem>& delivery) {
            QStringList listed;
            for (const DialogListItem& item : *delivery.records) {
                listed << item.dialog.id;
            }
            return listed;
        };
        QStringList all;
        for (int index = 0; index < count; ++index) {
            all << QStringLiteral("d%1").arg(index);
        }
        if (std::size_t(count) <= kAhead) {
            ASSERT_EQ(deliveries.size(), 1u);
            // The single delivery must already be marked complete, or a watcher would go on
            // waiting for a remainder that never comes.
            EXPECT_TRUE(deliveries[0].complete);
            EXPECT_EQ(idsOf(deliveries[0]), all);
            continue;
        }
        ASSERT_EQ(deliveries.size(), 2u);
        EXPECT_FALSE(deliveries[0].complete);
        EXPECT_EQ(idsOf(deliveries[0]), all.mid(0, kAhead));
        EXPECT_TRUE(deliveries[1].complete);
        EXPECT_EQ(idsOf(deliveries[1]), all);
        // The rows that the second delivery adds, as indexes into the whole list: {3} for 4
        // prompts, {3, 4, 5, 6, 7, 8} for 9.
        std::vector<int> after;
        for (int row = int(kAhead); row < count; ++row) {
            after.push_back(row);
        }
        // Only the rows after the first three are reported as changes, so those already delivered
        // are not announced again.
        EXPECT_EQ(deliveries[1].changes, (KeyedListChanges{after, {}, false}));

        // Later runs read the whole list.
        db.insertDialog({.id = QStringLiteral("late"), .conversationId = QStringLiteral("c1"), .sortOrder = 100});
        db.settle();
        ASSERT_EQ(deliveries.size(), 3u);
        EXPECT_TRUE(deliveries[2].complete);
        EXPECT_EQ(idsOf(deliveries[2]), all + QStringList{QStringLiteral("late")});
    }
}

} // namespace
} // namespace quillory
