/*
 * Checks which tasks the lists show, in what order, with which titles and counts, and when their
 * watches deliver. Tests write rows through the library helpers or raw SQL, then read them back
 * through the ConversationListQueries functions or through the repository's own reads and watches.
 * Watch callbacks append to local vectors, so a test has to settle the library after a write
 * before it looks at them. Raw SQL writes also note the table they changed, as the insert helper
 * does.
 */
#include "infrastructure/repositories/conversation_repository.h"

#include "infrastructure/repositories/content_test_support.h"
#include "infrastructure/repositories/conversation_list_queries.h"

#include <gtest/gtest.h>

#include <map>

namespace quillory {
namespace {

using testing::CountingIdGenerator;
using testing::insertTask;
using testing::runToCompletion;
using testing::TestLibraryDatabase;

// Reduces records of any type with an id to their ids in list order, so that one comparison covers
// both membership and order.
template <class Record> QStringList idsOf(const std::vector<Record>& records)
{
    QStringList ids;
    for (const Record& record : records) {
        ids << record.id;
    }
    return ids;
}

// Holds one library with the project "p1" next to the default project "project_no_project", which
// the tests use without inserting it. The three readers hand a query function straight to the
// library's read, so they show the tables as they stand, with no watch involved.
class ConversationRepositoryListsTest : public ::testing::Test {
protected:
    ConversationRepositoryListsTest() { library.insertProject(QStringLiteral("p1"), QStringLiteral("Work")); }

    std::vector<ConversationListOrderRecord> listOrder()
    {
        return library.read<std::vector<ConversationListOrderRecord>>(&ConversationListQueries::listOrderRecords);
    }
    std::vector<ConversationSummary> summaries()
    {
        return library.read<std::vector<ConversationSummary>>(&ConversationListQueries::summaries);
    }
    std::vector<ConversationSidebarScopeCard> scopeCards()
    {
        return library.read<std::vector<ConversationSidebarScopeCard>>(&ConversationListQueries::scopeCards);
    }

    // Members are built in the order they are declared, and the repository's initializer uses the
    // library and the id generator, so both must stay above it. Destruction runs in reverse, so
    // the repository goes first.
    TestLibraryDatabase library;
    CountingIdGenerator ids;
    ConversationRepository repository{library.database(), ids, library.clock()};
};

// The expected order follows from these keys in turn: pinned first, higher priority first, later
// activity first, then id. A copy does not sort by its own keys while its task is listed; it
// follows that task, the earlier made copy first.
TEST_F(ConversationRepositoryListsTest, ListsComeInPackOrderWithCopiesAfterTheirTask)
{
    // Times count from 1000 so that the order below follows from the rows alone.
    const auto task = [](const char* id, qint64 priority, qint64 activity, bool pinned = false) {
        return ConversationsCompanion{.id = QString::fromLatin1(id),
                                      .projectId = QStringLiteral("p1"),
                                      .pinned = pinned,
                                      .priority = priority,
                                      .createdAt = 1000,
                                      .updatedAt = 1000,
                                      .lastActivityAt = activity};
    };
    // Copies get priority 1 and activity 1000, which alone would put them near the end. A place
    // right behind "high" (priority 5) therefore comes from belonging to its group.
    const auto copyOf = [&task](const char* id, const char* of, qint64 madeAt) {
        ConversationsCompanion row = task(id, 1, 1000);
        row.conflictGroupId = QString::fromLatin1(of);
        row.conflictOriginConversationId = QString::fromLatin1(of);
        row.conflictCreatedAt = madeAt;
        return row;
    };
    // The activity is given as 0, not left out, so insertTask keeps it instead of filling in the
    // clock's time. With 9000 standing in, "idle" comes before "low-recent" at 8000 within
    // priority 3.
    ConversationsCompanion idle = task("idle", 3, 0);
    idle.updatedAt = 9000; // no activity time: the update time stands in
    // Rows go in unsorted, with the late copy before the early one and "tie-b" before "tie-a", so
    // insertion order cannot produce the expected list.
    for (const ConversationsCompanion& row : {
             copyOf("high-copy-late", "high", 3000),
             task("low-recent", 3, 8000),
             task("pinned-low", 1, 1000, true),
             task("high", 5, 2000),
             copyOf("high-copy-early", "high", 2500),
             idle,
             copyOf("orphan-copy", "gone", 1000),
             task("gone", 5, 9999),
             task("tie-b", 3, 4000),
             task("tie-a", 3, 4000),
         }) {
        insertTask(library, row);
    }
    // Listed, "gone" would lead the unpinned tasks with priority 5 and activity 9999. Archived, it
    // leaves its copy without a listed task to follow, so "orphan-copy" sorts by its own priority
    // 1 and ends up last.
    library.archiveConversation(QStringLiteral("gone"));

    const QStringList expected = {
        QStringLiteral("pinned-low"),     QStringLiteral("high"),  QStringLiteral("high-copy-early"),
        QStringLiteral("high-copy-late"), QStringLiteral("idle"),  QStringLiteral("low-recent"),
        QStringLiteral("tie-a"),          QStringLiteral("tie-b"), QStringLiteral("orphan-copy"),
    };
    EXPECT_EQ(idsOf(listOrder()), expected);
    EXPECT_EQ(idsOf(summaries()), expected);
}

// Runs the same checks for three ways of hiding a task. Lists, the latest-task lookup and the
// summary by id must all pass over it, while the plain lookup by id and the project's id list must
// still return it.
TEST_F(ConversationRepositoryListsTest, HiddenTasksAreInNoListButStillReadById)
{
    struct Case {
        const char* name;
        std::function<void(TestLibraryDatabase&)> hide;
    };
    // In the last case the mark lies on the project p2 alone. The task has no mark of its own and
    // is hidden through the project it belongs to.
    const std::vector<Case> cases = {
        {"archived", [](TestLibraryDatabase& db) { db.archiveConversation(QStringLiteral("hidden")); }},
        {"task awaiting delete",
         [](TestLibraryDatabase& db) {
             db.markPendingDelete(QStringLiteral("conversation"), QStringLiteral("hidden"));
         }},
        {"project awaiting delete",
         [](TestLibraryDatabase& db) { db.markPendingDelete(QStringLiteral("project"), QStringLiteral("p2")); }},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        // Each case gets its own library, since a mark or an archived task left by one case would
        // hide the task in the next.
        TestLibraryDatabase db;
        db.insertProject(QStringLiteral("p2"), QStringLiteral("Doomed"));
        insertTask(db, {.id = QStringLiteral("shown"), .lastActivityAt = 1});
        insertTask(db, {.id = QStringLiteral("hidden"), .projectId = QStringLiteral("p2")});
        scenario.hide(db);

        EXPECT_EQ(idsOf(db.read<std::vector<ConversationListOrderRecord>>(&ConversationListQueries::listOrderRecords)),
                  QStringList{QStringLiteral("shown")});
        EXPECT_EQ(idsOf(db.read<std::vector<ConversationSummary>>(&ConversationListQueries::summaries)),
                  QStringList{QStringLiteral("shown")});
        EXPECT_EQ(idsOf(db.read<std::vector<ConversationSidebarScopeCard>>(&ConversationListQueries::scopeCards)),
                  QStringList{QStringLiteral("shown")});
        const auto latest = db.read<std::optional<Conversation>>(
            [](SqliteConnection& c) { return ConversationRepository::latestConversation(c); });
        // A missing result becomes an empty id, so the comparison fails with a readable message
        // instead of dereferencing an empty optional.
        EXPECT_EQ(latest ? latest->id : QString(), QStringLiteral("shown"));
        // The hidden task is the sole one in p2, so a lookup limited to that project must find
        // nothing rather than fall back to "shown".
        EXPECT_EQ(db.read<std::optional<Conversation>>([](SqliteConnection& c) {
            return ConversationRepository::latestConversation(c, QStringLiteral("p2"));
        }),
                  std::nullopt);
        EXPECT_EQ(db.read<std::optional<ConversationSummary>>([](SqliteConnection& c) {
            return ConversationListQueries::summaryById(c, QStringLiteral("hidden"));
        }),
                  std::nullopt);

        // Reading by id ignores archiving and both kinds of mark, so code that already holds an id
        // can still load the task.
        EXPECT_TRUE(db.read<std::optional<Conversation>>(
            [](SqliteConnection& c) { return ConversationRepository::getById(c, QStringLiteral("hidden")); }));
        EXPECT_EQ(db.read<std::vector<QString>>([](SqliteConnection& c) {
            return ConversationRepository::listConversationIdsForProject(c, QStringLiteral("p2"));
        }),
                  std::vector<QString>{QStringLiteral("hidden")});
    }
}

// A delete mark counts by entity kind and id together. Were it matched by id alone, the "project"
// mark on "t1" or the "conversation" mark on "p2" would wrongly hide a task here.
TEST_F(ConversationRepositoryListsTest, AMarkForDeletionHidesOnlyTheEntityOfItsKind)
{
    library.insertProject(QStringLiteral("p2"), QStringLiteral("Kept"));
    // Activity 2 against 1 puts t1 ahead of t2 in each of the lists below.
    insertTask(library, {.id = QStringLiteral("t1"), .projectId = QStringLiteral("p2"), .lastActivityAt = 2});
    insertTask(library, {.id = QStringLiteral("t2"), .projectId = QStringLiteral("p1"), .lastActivityAt = 1});
    // Marks of other kinds that share the tasks' and the project's ids, and metadata rows that mark
    // nothing: none of them hides a task.
    library.markPendingDelete(QStringLiteral("dialog"), QStringLiteral("t1"));
    library.markPendingDelete(QStringLiteral("project"), QStringLiteral("t1"));
    library.markPendingDelete(QStringLiteral("conversation"), QStringLiteral("p2"));
    library.markSynced(QStringLiteral("conversation"), QStringLiteral("t2"));
    library.markSynced(QStringLiteral("project"), QStringLiteral("p2"));

    const QStringList both = {QStringLiteral("t1"), QStringLiteral("t2")};
    EXPECT_EQ(idsOf(listOrder()), both);
    EXPECT_EQ(idsOf(summaries()), both);
    EXPECT_EQ(idsOf(scopeCards()), both);
    // An entry holds the project id, its listed tasks and the unfinished ones among them. Both
    // tasks were inserted without a status and count as unfinished, hence 1 and 1.
    EXPECT_EQ(library.read<std::vector<ProjectTaskCount>>(&ConversationListQueries::projectTaskCounts),
              (std::vector<ProjectTaskCount>{{QStringLiteral("p1"), 1, 1}, {QStringLiteral("p2"), 1, 1}}));

    // The task's own mark hides it, beside all the others.
    library.markPendingDelete(QStringLiteral("conversation"), QStringLiteral("t1"));
    EXPECT_EQ(idsOf(listOrder()), QStringList{QStringLiteral("t2")});
    // With its one task hidden, p2 leaves the counts altogether; a project without listed tasks
    // gets no entry with zeros.
    EXPECT_EQ(library.read<std::vector<ProjectTaskCount>>(&ConversationListQueries::projectTaskCounts),
              (std::vector<ProjectTaskCount>{{QStringLiteral("p1"), 1, 1}}));
}

// Covers the totals first and the watch on them afterwards. The watch part builds on the rows of
// the first part, so a task added above changes the expected numbers in both places.
TEST_F(ConversationRepositoryListsTest, ProjectCountsCountTheListedTasksAndTheUnfinishedAmongThem)
{
    library.insertProject(QStringLiteral("p2"), QStringLiteral("Other"));
    library.insertProject(QStringLiteral("p3"), QStringLiteral("Doomed"));
    // Inserts the row at once, into p1 unless another project is named.
    const auto task = [this](const char* id, const char* status, const char* project = "p1") {
        insertTask(library, {.id = QString::fromLatin1(id),
                             .projectId = QString::fromLatin1(project),
                             .status = QString::fromLatin1(status)});
    };
    // Unfinished: draft, open and executing; finished, rejected and any other status count in the
    // total only.
    task("draft", "DRAFT");
    task("open", "OPEN");
    task("executing", "EXECUTING");
    task("done", "DONE");
    task("rejected", "REJECTED");
    task("blocked", "BLOCKED");
    task("other", "DONE", "p2");
    // Not listed, so not counted.
    task("archived", "OPEN");
    library.archiveConversation(QStringLiteral("archived"));
    task("awaiting delete", "OPEN", "p2");
    library.markPendingDelete(QStringLiteral("conversation"), QStringLiteral("awaiting delete"));
    task("of a project awaiting delete", "OPEN", "p3");
    library.markPendingDelete(QStringLiteral("project"), QStringLiteral("p3"));

    // p1 lists six tasks, of which draft, open and executing are unfinished, giving 6 and 3. p2
    // keeps just "other", which is done, giving 1 and 0. p3 awaits deletion and has no entry.
    EXPECT_EQ(library.read<std::vector<ProjectTaskCount>>(&ConversationListQueries::projectTaskCounts),
              (std::vector<ProjectTaskCount>{{QStringLiteral("p1"), 6, 3}, {QStringLiteral("p2"), 1, 0}}));

    // The watch hands the counts on as writes change them, and only then.
    std::vector<std::vector<ProjectTaskCount>> delivered;
    const auto watch = repository.watchProjectTaskCounts(
        [&delivered](const std::vector<ProjectTaskCount>& counts) { delivered.push_back(counts); });
    // Lets the watch deliver its starting counts before the next write; otherwise the start and
    // the new task could arrive as one delivery and the expected total of 2 would not hold.
    library.settle();
    task("new", "OPEN", "p2");
    library.settle();
    // Renaming notes a change to the table but leaves the counts equal, so it must add no
    // delivery. The two expected ones are the starting counts and those after "new", which took p2
    // from 1 and 0 to 2 and 1.
    library.write<void>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("UPDATE conversations SET title = 'Renamed' WHERE id = 'new'"));
        context.noteChange(QStringLiteral("conversations"), TableChangeKind::update);
    });
    library.settle();

    ASSERT_EQ(delivered.size(), 2U);
    EXPECT_EQ(delivered.back(),
              (std::vector<ProjectTaskCount>{{QStringLiteral("p1"), 6, 3}, {QStringLiteral("p2"), 2, 1}}));
}

// Compares the three forms of a title over four stored ones: null, empty, blank and padded with
// spaces. It then checks the remaining summary fields on one fully filled row and one nearly bare
// row.
TEST_F(ConversationRepositoryListsTest, RecordsShowComputedTitlesAndTexts)
{
    // The stored derived title is filled in on purpose: the lists must show "Untitled task"
    // instead, because they compute the title from the title column.
    insertTask(library, {.id = QStringLiteral("null-title"),
                         .title = Value<QString>::null(),
                         .derivedTitle = QStringLiteral("Stored derived title")});
    // This is a title that is present but empty, unlike the null above. The raw title keeps them
    // apart: an empty string here, nullopt there.
    insertTask(library, {.id = QStringLiteral("empty-title"), .title = QString()});
    insertTask(library, {.id = QStringLiteral("blank-title"), .title = QStringLiteral("  ")});
    insertTask(library, {.id = QStringLiteral("titled"),
                         .projectId = QStringLiteral("p1"),
                         .title = QStringLiteral(" Plan "),
                         .taskNotes = QStringLiteral("notes"),
                         .status = QStringLiteral("DONE"),
                         .previewText = QStringLiteral("preview"),
                         .dialogCount = 4,
                         .openDialogCount = 1,
                         .completedAt = 77});

    // The derived title takes any non-empty title as it is stored, while the explicit title trims
    // first and falls back when nothing remains. So " Plan " gives " Plan " and "Plan", and two
    // blanks give "  " and "Untitled task".
    struct Expected {
        QString derivedTitle;
        QString explicitTitle;
        std::optional<QString> rawTitle;
    };
    const std::map<QString, Expected> titles = {
        {QStringLiteral("null-title"),
         {QStringLiteral("Untitled task"), QStringLiteral("Untitled task"), std::nullopt}},
        {QStringLiteral("empty-title"), {QStringLiteral("Untitled task"), QStringLiteral("Untitled task"), QString()}},
        {QStringLiteral("blank-title"), {QStringLiteral("  "), QStringLiteral("Untitled task"), QStringLiteral("  ")}},
        {QStringLiteral("titled"), {QStringLiteral(" Plan "), QStringLiteral("Plan"), QStringLiteral(" Plan ")}},
    };
    for (const ConversationListOrderRecord& record : listOrder()) {
        SCOPED_TRACE(record.id.toStdString());
        // The map's at() throws for an unknown id, so a row this test did not insert makes it fail
        // instead of passing unchecked.
        EXPECT_EQ(record.derivedTitle, titles.at(record.id).derivedTitle);
    }
    for (const ConversationSidebarScopeCard& card : scopeCards()) {
        EXPECT_EQ(card.derivedTitle, titles.at(card.id).derivedTitle);
    }
    for (const ConversationSummary& summary : summaries()) {
        SCOPED_TRACE(summary.id.toStdString());
        EXPECT_EQ(summary.derivedTitle, titles.at(summary.id).derivedTitle);
        EXPECT_EQ(summary.explicitTitleOrFallback(), titles.at(summary.id).explicitTitle);
        EXPECT_EQ(summary.rawTitle, titles.at(summary.id).rawTitle);
    }

    const ConversationSummary titled = *library.read<std::optional<ConversationSummary>>(
        [](SqliteConnection& c) { return ConversationListQueries::summaryById(c, QStringLiteral("titled")); });
    EXPECT_EQ(titled.projectName, QStringLiteral("Work"));
    EXPECT_EQ(titled.rawTitle, QStringLiteral(" Plan "));
    EXPECT_EQ(titled.status, QStringLiteral("DONE"));
    EXPECT_EQ(titled.taskNotes, QStringLiteral("notes"));
    EXPECT_EQ(titled.previewText, QStringLiteral("preview"));
    EXPECT_EQ(titled.dialogCount, 4);
    EXPECT_EQ(titled.openDialogCount, 1);
    EXPECT_EQ(titled.completedAt, 77);
    EXPECT_EQ(titled.effectiveCompletedAt(), 77);
    // A row with few fields given: absent notes are read as empty text, and insertTask has filed
    // it under the default project, which is shown as "[No project]".
    const ConversationSummary untitled = *library.read<std::optional<ConversationSummary>>(
        [](SqliteConnection& c) { return ConversationListQueries::summaryById(c, QStringLiteral("null-title")); });
    EXPECT_EQ(untitled.rawTitle, std::nullopt);
    EXPECT_EQ(untitled.taskNotes, QString());
    EXPECT_EQ(untitled.projectName, QStringLiteral("[No project]"));
}

// Follows four watches through the same series of writes: the order with its changes, the
// summaries, the sidebar cards and a single task by id. The size checks depend on the library
// settling after each write, so that every write amounts to one run.
TEST_F(ConversationRepositoryListsTest, StreamsFollowWritesAndOnlyTheSummariesRepeatEqualResults)
{
    insertTask(library, {.id = QStringLiteral("a"), .lastActivityAt = 1});
    std::vector<QStringList> orders;
    std::vector<KeyedListChanges> orderChanges;
    std::vector<QStringList> summaryRuns;
    std::vector<QStringList> cardRuns;
    std::vector<std::optional<QString>> byId;
    // Every run of the order is handed on with what it changed; those that changed something are
    // kept here.
    const auto orderWatch = repository.watchConversationListOrderChanges(
        std::nullopt, [&](const KeyedListDelivery<ConversationListOrderRecord>& delivery) {
            // Runs without changes are dropped here, so the size of orders counts real changes and
            // not how often the query ran.
            if (!delivery.changes.isEmpty()) {
                orders.push_back(idsOf(*delivery.records));
                orderChanges.push_back(delivery.changes);
            }
        });
    const auto summaryWatch = repository.watchConversationSummaries(
        [&](const std::vector<ConversationSummary>& records) { summaryRuns.push_back(idsOf(records)); });
    const auto cardWatch = repository.watchConversationSidebarScopeCards(
        [&](const std::vector<ConversationSidebarScopeCard>& cards) { cardRuns.push_back(idsOf(cards)); });
    // Watches an id that has no row yet. The absence itself is delivered, as nullopt, and the
    // title follows once "b" is inserted.
    const auto oneWatch = repository.watchConversationSummaryById(
        QStringLiteral("b"), [&](const std::optional<ConversationSummary>& summary) {
            byId.push_back(summary ? std::optional<QString>(summary->derivedTitle) : std::nullopt);
        });
    library.settle();
    EXPECT_EQ(orders, std::vector<QStringList>{{QStringLiteral("a")}});
    EXPECT_EQ(orderChanges.back(), KeyedListChanges::wholeList()) << "the first list is compared whole";
    EXPECT_EQ(byId, std::vector<std::optional<QString>>{std::nullopt});

    // The stored derived title is read by none of the lists.
    library.write<void>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("UPDATE conversations SET derived_title = 'x'"));
        context.noteChange(QStringLiteral("conversations"), TableChangeKind::update);
    });
    library.settle();
    EXPECT_EQ(orders.size(), 1u);
    EXPECT_EQ(cardRuns.size(), 1u);
    EXPECT_EQ(byId.size(), 1u);
    EXPECT_EQ(summaryRuns.size(), 2u) << "the summaries stream hands on every run";

    insertTask(library, {.id = QStringLiteral("b"), .title = QStringLiteral("B"), .lastActivityAt = 2});
    library.settle();
    EXPECT_EQ(orders.back(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    // With activity 2 against 1, "b" enters ahead of "a", so the change names index 0 and no
    // rearrangement.
    EXPECT_EQ(orderChanges.back(), (KeyedListChanges{{0}, {}, false}));
    EXPECT_EQ(summaryRuns.back(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(cardRuns.back().size(), 2);
    EXPECT_EQ(byId.back(), QStringLiteral("B"));

    // Priority outranks activity, so at priority 5 "a" overtakes "b" although "b" was active
    // later.
    runToCompletion(repository.setPriority(QStringLiteral("a"), 5));
    library.settle();
    EXPECT_EQ(orders.back(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(orderChanges.back().rearranged) << "a task that moved is not described row by row";
}

// A reading carries the full list and the difference from the reading before it. A task that came
// is in the after list, one that went is in the before list, and one that changed is in both.
TEST_F(ConversationRepositoryListsTest, ReadingsSayWhichTasksWentCameOrChangedSinceTheOneBefore)
{
    insertTask(library, {.id = QStringLiteral("a"), .lastActivityAt = 1});
    struct Run {
        QStringList summaries;
        QStringList before;
        QStringList after;
        // Lets a whole run be compared at once, so an unexpected id in any of the three lists
        // fails the step.
        bool operator==(const Run&) const = default;
    };
    std::vector<Run> runs;
    const auto watch = repository.watchConversationSummaryReadings([&](const ConversationSummaryReading& reading) {
        runs.push_back({idsOf(*reading.summaries), idsOf(reading.changes.before), idsOf(reading.changes.after)});
    });
    // The statement is captured by value, so the write owns its own copy of the text.
    const auto write = [&](const QString& sql) {
        library.write<void>([sql](WriteContext& context) {
            context.connection().execute(sql);
            context.noteChange(QStringLiteral("conversations"), TableChangeKind::update);
        });
    };
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    // The steps form one sequence: each starts from the list the previous one left, so they cannot
    // be reordered or dropped singly. In the priority step "a" moves ahead of "b", yet only "a" is
    // reported, because a shifted position does not count as a change of "b".
    const struct {
        const char* name;
        std::function<void()> step;
        Run expected;
    } steps[] = {
        {"first reading, nothing to compare with", [] {}, {{a}, {}, {}}},
        // The stored derived title is read by no list: a run that finds nothing changed.
        {"nothing shown changed",
         [&] { write(QStringLiteral("UPDATE conversations SET derived_title = 'x'")); },
         {{a}, {}, {}}},
        {"a task came",
         [&] { insertTask(library, {.id = b, .title = QStringLiteral("B"), .lastActivityAt = 2}); },
         {{b, a}, {}, {b}}},
        {"a task changed", [&] { runToCompletion(repository.setPriority(a, 5)); }, {{a, b}, {a}, {a}}},
        {"a task went", [&] { write(QStringLiteral("DELETE FROM conversations WHERE id = 'b'")); }, {{a}, {b}, {}}},
    };
    for (const auto& [name, step, expected] : steps) {
        // Each step must bring exactly one reading, even the one that changes nothing shown. The
        // first step is empty, and its reading is the one that starting the watch brings once the
        // library settles.
        const std::size_t before = runs.size();
        step();
        library.settle();
        // Has to be an assertion that ends the test, since without a reading the calls to back()
        // below would act on an empty vector.
        ASSERT_EQ(runs.size(), before + 1) << name;
        // Compared as a plain truth value with the three lists written out by hand, because Run
        // has no printer that would make a failure readable.
        EXPECT_TRUE(runs.back() == expected)
            << name << ": " << runs.back().summaries.join(',').toStdString() << " / "
            << runs.back().before.join(',').toStdString() << " / " << runs.back().after.join(',').toStdString();
    }
}

// The latest task is the one with the latest activity, and the update time decides between equals.
// "old" and "new" both have activity 10, so 50 against 40 picks "old" in spite of the names.
TEST_F(ConversationRepositoryListsTest, LatestConversationFollowsActivityThenUpdates)
{
    insertTask(library,
               {.id = QStringLiteral("old"), .projectId = QStringLiteral("p1"), .updatedAt = 50, .lastActivityAt = 10});
    insertTask(library, {.id = QStringLiteral("new"), .updatedAt = 40, .lastActivityAt = 10});
    // Its activity of 99 would win both lookups if archived tasks took part.
    insertTask(library, {.id = QStringLiteral("newest-archived"), .lastActivityAt = 99});
    library.archiveConversation(QStringLiteral("newest-archived"));

    EXPECT_EQ(runToCompletion(repository.latestConversation())->id, QStringLiteral("old"));
    EXPECT_EQ(runToCompletion(repository.latestConversation(QStringLiteral("project_no_project")))->id,
              QStringLiteral("new"));
    // The project's id list, unlike the lookups above, includes the archived task.
    EXPECT_EQ(runToCompletion(repository.listConversationIdsForProject(QStringLiteral("project_no_project"))),
              (std::vector<QString>{QStringLiteral("newest-archived"), QStringLiteral("new")}));
}

} // namespace
} // namespace quillory
