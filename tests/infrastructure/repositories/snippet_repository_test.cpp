/*
 * Runs the snippet repository against a test library database and checks each write in several
 * places at once: the snippet row, its row in snippet_fts, and the pending mutations queued for
 * sync. The tests share a fixture whose clock moves when a test advances it, so timestamps can be
 * compared exactly. Several tests call markSynced after the first save, which clears the queued
 * create and sets the row version that later mutations are based on. The remaining tests cover a
 * locked library, the order of snippets for new prompts, and the live list that watchers receive.
 */
#include "infrastructure/repositories/snippet_repository.h"

#include "infrastructure/repositories/search_repository.h"
#include "infrastructure/repositories/sync/local_library_write_blocked_exception.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

// The helpers block on the repository's asynchronous calls, so a test body reads as a plain
// sequence and an exception from a call reaches the assertion around it.
class SnippetRepositoryTest : public ::testing::Test {
protected:
    // Passing std::nullopt as the id creates a snippet; passing an existing id edits that one. The
    // result is the saved id, or nothing when the id to edit no longer exists.
    std::optional<QString> save(const QString& content, const std::optional<QString>& id, bool include,
                                const std::optional<qint64>& order, const QString& title)
    {
        return runToCompletion(repository.saveSnippet(content, id, include, order, title));
    }

    std::optional<Snippet> stored(const QString& id) { return runToCompletion(repository.getById(id)); }

    // Counts rather than fetches, so both a leftover row and a duplicate would show up.
    qint64 indexRows(const QString& id)
    {
        return library.scalar(QStringLiteral("SELECT COUNT(*) FROM snippet_fts WHERE snippet_id = ?"), {id});
    }

    static nlohmann::ordered_json payload(const PendingMutation& mutation)
    {
        return nlohmann::ordered_json::parse(mutation.changedFieldsJson.toStdString());
    }

    QStringList titles(const std::vector<Snippet>& snippets)
    {
        QStringList result;
        for (const Snippet& snippet : snippets) {
            result << snippet.title;
        }
        return result;
    }

    // Declared first because the search and snippet repositories below are built from its database
    // and clock; members are destroyed in reverse order, so the library also outlives them.
    testing::TestLibraryDatabase library;
    IdGenerator ids;
    SearchRepository search{library.database()};
    SnippetRepository repository{library.database(), ids, library.clock(), search};
};

// Row, mutation and index each hold a different form of the same input. The title is trimmed to
// "Greeting" while the content keeps its CRLF and trailing space. The order 5 is dropped because
// the snippet is not included, leaving null in the row but 0 in the mutation.
TEST_F(SnippetRepositoryTest, ANewSnippetStoresNoOrderWhenNotIncludedAndRecordsItsCreate)
{
    const std::optional<QString> id =
        save(QStringLiteral("Hello\r\nthere "), std::nullopt, false, 5, QStringLiteral("  Greeting "));
    ASSERT_TRUE(id);
    EXPECT_EQ(id->size(), 36);

    const std::optional<Snippet> snippet = stored(*id);
    ASSERT_TRUE(snippet);
    EXPECT_EQ(snippet->title, QStringLiteral("Greeting"));
    EXPECT_EQ(snippet->content, QStringLiteral("Hello\r\nthere "));
    EXPECT_FALSE(snippet->includeInNewPrompts);
    EXPECT_EQ(snippet->includeOrder, std::nullopt);
    EXPECT_EQ(snippet->usageCount, 0);
    EXPECT_EQ(snippet->createdAt, library.clock().nowMs());

    const std::vector<PendingMutation> mutations = library.mutationsFor(*id);
    ASSERT_EQ(mutations.size(), 1u);
    EXPECT_EQ(mutations[0].operation, PendingMutationOperation::create);
    EXPECT_EQ(mutations[0].entityType, SyncEntityType::snippet);
    // Compared as text, so the order of the keys counts too. Inside the raw string, \r\n is the
    // JSON escape and not real line breaks.
    EXPECT_EQ(mutations[0].changedFieldsJson.toStdString(),
              R"({"title":"Greeting","content":"Hello\r\nthere ","includeInNewPrompts":false,"includeOrder":0})");
    // The index gets normalised text: CRLF becomes LF and the trailing space is gone, although the
    // row above keeps both.
    EXPECT_EQ(library.text(QStringLiteral("SELECT content FROM snippet_fts WHERE snippet_id = ?"), {*id}),
              QStringLiteral("Hello\nthere"));
}

TEST_F(SnippetRepositoryTest, AnEditRecordsOnlyTheFieldsThatChanged)
{
    const QString id = *save(QStringLiteral("body"), std::nullopt, true, 2, QStringLiteral("Title"));
    // Without this the create would still be queued, and the first case could not expect an empty
    // list.
    library.markSynced(QStringLiteral("snippet"), id, 3);

    // One edit and the changed-fields JSON it should queue; a recorded value of std::nullopt means
    // that no mutation is expected.
    struct Case {
        const char* name;
        QString content;
        bool include;
        std::optional<qint64> order;
        QString title;
        std::optional<std::string> recorded;
    };
    // The cases build on each other, so their order matters. The third clears the order 2, which
    // is recorded as 0. The fourth then passes 9 while excluding the snippet: the order stays
    // null, so just the include flag counts as changed. The fifth goes from null to 4 and
    // therefore records the order again.
    const std::vector<Case> cases = {
        {"no change", QStringLiteral("body"), true, 2, QStringLiteral(" Title "), std::nullopt},
        {"title", QStringLiteral("body"), true, 2, QStringLiteral("Renamed"), R"({"title":"Renamed"})"},
        {"order", QStringLiteral("body"), true, std::nullopt, QStringLiteral("Renamed"), R"({"includeOrder":0})"},
        {"excluded keeps no order", QStringLiteral("body"), false, 9, QStringLiteral("Renamed"),
         R"({"includeInNewPrompts":false})"},
        {"content and included with order", QStringLiteral("new body"), true, 4, QStringLiteral("Renamed"),
         R"({"content":"new body","includeInNewPrompts":true,"includeOrder":4})"},
    };
    for (const Case& edit : cases) {
        SCOPED_TRACE(edit.name);
        // Moves time before each save so that an update time left unchanged would fail the check,
        // even for the edit that changes no field.
        library.clock().advance(10);
        EXPECT_EQ(save(edit.content, id, edit.include, edit.order, edit.title), id);
        EXPECT_EQ(stored(id)->updatedAt, library.clock().nowMs()) << "every save moves the update time";
        EXPECT_EQ(stored(id)->includeOrder, edit.include ? edit.order : std::nullopt);

        const std::vector<PendingMutation> mutations = library.mutationsFor(id);
        if (!edit.recorded) {
            EXPECT_TRUE(mutations.empty());
            continue;
        }
        ASSERT_EQ(mutations.size(), 1u);
        EXPECT_EQ(mutations[0].operation, PendingMutationOperation::update);
        EXPECT_EQ(mutations[0].baseRowVersion, 3);
        EXPECT_EQ(mutations[0].changedFieldsJson.toStdString(), *edit.recorded);
        // Empties the queue and puts the base version back to 3, so the next case again sees one
        // mutation of its own and not one merged with this edit.
        library.markSynced(QStringLiteral("snippet"), id, 3);
    }
    EXPECT_EQ(library.text(QStringLiteral("SELECT content FROM snippet_fts WHERE snippet_id = ?"), {id}),
              QStringLiteral("new body"));
}

TEST_F(SnippetRepositoryTest, SavingASnippetThatVanishedAnswersNothingAndLeavesNoTrace)
{
    const QString id = *save(QStringLiteral("body"), std::nullopt, false, std::nullopt, QStringLiteral("Title"));
    // Clears the create, so the empty mutation list checked below shows that the failed save
    // queued nothing.
    library.markSynced(QStringLiteral("snippet"), id);
    // Gone behind the editor's back (a sync purge), its search row left over.
    library.write<int>([id](WriteContext& context) {
        return context.connection().execute(QStringLiteral("DELETE FROM snippets WHERE id = ?"), {id});
    });

    // An edit of a missing row must not turn into an insert. It returns nothing and also removes
    // the orphaned search row, which is why the index count below is 0.
    EXPECT_EQ(save(QStringLiteral("edited"), id, false, std::nullopt, QStringLiteral("Title")), std::nullopt);
    EXPECT_FALSE(stored(id));
    EXPECT_TRUE(library.mutationsFor(id).empty());
    EXPECT_EQ(indexRows(id), 0);
}

TEST_F(SnippetRepositoryTest, DeletingRemovesTheRowAndItsSearchRowAndRecordsAPendingDelete)
{
    const QString id = *save(QStringLiteral("body"), std::nullopt, false, std::nullopt, QStringLiteral("Title"));
    library.markSynced(QStringLiteral("snippet"), id, 4);
    // Confirms the search row exists first; otherwise the count of 0 after the delete would prove
    // nothing.
    ASSERT_EQ(indexRows(id), 1);
    library.clock().advance(100);

    runToCompletion(repository.deleteSnippet(id));

    EXPECT_FALSE(stored(id));
    EXPECT_EQ(indexRows(id), 0);
    const std::vector<PendingMutation> mutations = library.mutationsFor(id);
    ASSERT_EQ(mutations.size(), 1u);
    EXPECT_EQ(mutations[0].operation, PendingMutationOperation::deleteEntity);
    // The payload holds just the deletion time, taken from the clock after the advance of 100.
    EXPECT_EQ(payload(mutations[0]), (nlohmann::ordered_json{{"deletedAt", library.clock().nowMs()}}));
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT pending_delete FROM entity_sync_meta WHERE entity_id = ?"), {id}),
              1);

    // Deleting an unknown id is a quiet no-op: it neither throws nor queues a delete.
    runToCompletion(repository.deleteSnippet(QStringLiteral("missing")));
    EXPECT_TRUE(library.mutationsFor(QStringLiteral("missing")).empty());
}

// Create, edit and delete must each throw before anything is stored, so the count stays at 1 and
// both the row and the index still hold "body".
TEST_F(SnippetRepositoryTest, ALockedLibraryRefusesTheSaveAndLeavesRowAndIndexAlone)
{
    const QString id = *save(QStringLiteral("body"), std::nullopt, false, std::nullopt, QStringLiteral("Title"));
    library.lockLibrary();

    EXPECT_THROW(save(QStringLiteral("other"), std::nullopt, false, std::nullopt, QStringLiteral("New")),
                 LocalLibraryWriteBlockedException);
    EXPECT_THROW(save(QStringLiteral("edited"), id, false, std::nullopt, QStringLiteral("Title")),
                 LocalLibraryWriteBlockedException);
    EXPECT_THROW(runToCompletion(repository.deleteSnippet(id)), LocalLibraryWriteBlockedException);

    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM snippets")), 1);
    EXPECT_EQ(stored(id)->content, QStringLiteral("body"));
    EXPECT_EQ(library.text(QStringLiteral("SELECT content FROM snippet_fts WHERE snippet_id = ?"), {id}),
              QStringLiteral("body"));
}

// A missing order sorts as 0. That ties "none b", "zero a" and "later"; creation time puts "later"
// last of the three, and the title decides between the two saved at the same instant. The order -1
// comes before them and 2 after, whatever the order of saving.
TEST_F(SnippetRepositoryTest, SnippetsForNewPromptsComeInIncludeOrderThenCreationThenTitle)
{
    save(QStringLiteral("x"), std::nullopt, true, 2, QStringLiteral("order two"));
    save(QStringLiteral("x"), std::nullopt, true, std::nullopt, QStringLiteral("none b"));
    save(QStringLiteral("x"), std::nullopt, true, 0, QStringLiteral("zero a"));
    save(QStringLiteral("x"), std::nullopt, false, 1, QStringLiteral("excluded"));
    library.clock().advance(1);
    save(QStringLiteral("x"), std::nullopt, true, std::nullopt, QStringLiteral("later"));
    save(QStringLiteral("x"), std::nullopt, true, -1, QStringLiteral("negative"));

    EXPECT_EQ(titles(runToCompletion(repository.listSnippetsIncludedInNewPrompts())),
              (QStringList{QStringLiteral("negative"), QStringLiteral("none b"), QStringLiteral("zero a"),
                           QStringLiteral("later"), QStringLiteral("order two")}));
}

TEST_F(SnippetRepositoryTest, UsingASnippetMovesItToTheTopOfTheLibrary)
{
    const QString first = *save(QStringLiteral("x"), std::nullopt, false, std::nullopt, QStringLiteral("first"));
    library.clock().advance(5);
    save(QStringLiteral("x"), std::nullopt, false, std::nullopt, QStringLiteral("second"));
    // Declared before the watch because the callback writes to it by reference, so it is destroyed
    // after the watch.
    std::vector<QStringList> lists;
    auto watch = repository.watchSnippets([&](const std::vector<Snippet>& list) { lists.push_back(titles(list)); });
    // Lets the initial list arrive before the usage changes; otherwise the two states could not be
    // told apart as separate deliveries.
    library.settle();

    library.clock().advance(5);
    runToCompletion(repository.incrementUsage(first));
    // Using an unknown id is ignored, and the expected lists below leave no room for a third
    // delivery.
    runToCompletion(repository.incrementUsage(QStringLiteral("missing")));
    library.settle();

    // "second" leads at first because it was saved 5 ms later; the use of "first" another 5 ms on
    // then puts that one on top.
    const std::vector<QStringList> expected = {{QStringLiteral("second"), QStringLiteral("first")},
                                               {QStringLiteral("first"), QStringLiteral("second")}};
    EXPECT_EQ(lists, expected);
    EXPECT_EQ(stored(first)->usageCount, 1);
    EXPECT_EQ(stored(first)->lastUsedAt, library.clock().nowMs());
    // Usage is kept out of sync: the count and last-used time change in the row without queuing an
    // update.
    EXPECT_EQ(library.mutationsFor(first).size(), 1u) << "only the create";
}

} // namespace
} // namespace quillory
