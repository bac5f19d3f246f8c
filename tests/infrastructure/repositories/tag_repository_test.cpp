/*
 * Exercises the tag repository on a small library: replacing the tags of a dialog, collecting tag
 * ids, pruning unlinked tags, and listing or watching active tags. The fixture creates the
 * projects, conversations and dialogs, and the tests then add tags by replacing the names of a
 * dialog. Results are checked through the repository and also by reading the tables directly,
 * which shows tags that no dialog links to any more. Tags and their links are separate rows, so
 * removing a link leaves the tag behind until pruning.
 */
#include "infrastructure/repositories/tag_repository.h"

#include "core/id_generator.h"
#include "infrastructure/database/schema/table_operations.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::TestLibraryDatabase;

class TagRepositoryTest : public ::testing::Test {
protected:
    // Dialogs d1 and d2 belong to conversation c1 in project p1, and d3 belongs to c2 in p2. The
    // tests use this split to tell filtering by project and archiving of a conversation apart.
    // Each project is inserted before its conversations, and each conversation before its dialogs.
    TagRepositoryTest()
    {
        library.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
        library.insertProject(QStringLiteral("p2"), QStringLiteral("Home"));
        library.insertConversation(QStringLiteral("c1"), QStringLiteral("p1"));
        library.insertConversation(QStringLiteral("c2"), QStringLiteral("p2"));
        for (const QString& id : {QStringLiteral("d1"), QStringLiteral("d2")}) {
            library.insertDialog({.id = id, .conversationId = QStringLiteral("c1")});
        }
        library.insertDialog({.id = QStringLiteral("d3"), .conversationId = QStringLiteral("c2")});
    }

    // Replaces the whole set of links of the dialog, so names from an earlier call that are not
    // repeated are unlinked.
    void replace(const QString& dialogId, const QStringList& names)
    {
        testing::runToCompletion(repository.replaceDialogTags(dialogId, names));
    }

    QStringList names(const std::vector<Tag>& tags)
    {
        QStringList result;
        for (const Tag& tag : tags) {
            result << tag.name;
        }
        return result;
    }

    QStringList tagNamesOf(const QString& dialogId)
    {
        return names(testing::runToCompletion(repository.dialogTagsForDialog(dialogId)));
    }

    // Reads the tags table itself, so unlinked tags are included, unlike in tagNamesOf and
    // activeTags.
    QStringList allTagNames()
    {
        return names(library.read<std::vector<Tag>>([](SqliteConnection& c) {
            return TableOperations<TagsTable>(c).select(QString(), {}, QStringLiteral("name ASC"));
        }));
    }

    // Looks the tag up by its shown name, not by its normalized one, so the name has to be given
    // in the form that was first stored.
    QString tagId(const QString& name)
    {
        return library.text(QStringLiteral("SELECT id FROM tags WHERE name = ?"), {name});
    }

    // The repository's activeTags is called with a connection and without an instance, so it runs
    // directly inside a library read.
    QStringList activeTags(const std::optional<QString>& projectId, const QString& search)
    {
        return names(library.read<std::vector<Tag>>(
            [=](SqliteConnection& c) { return TagRepository::activeTags(c, projectId, search); }));
    }

    // The repository is constructed from the library's database, the id generator and the
    // library's clock, so both members have to be declared before it.
    TestLibraryDatabase library;
    IdGenerator ids;
    TagRepository repository{library.database(), ids, library.clock()};
};

TEST_F(TagRepositoryTest, NamesWithOneKeyBecomeOneTagInTheFirstFormAndBlankNamesAreDropped)
{
    // Five names give two tags: three of them share the key "review", the empty one is dropped,
    // and "  Needs   work " is trimmed and its inner run of spaces reduced to one.
    replace(QStringLiteral("d1"), {QStringLiteral("Review"), QStringLiteral("  review "), QStringLiteral("REVIEW"),
                                   QString(), QStringLiteral("  Needs   work ")});

    // The names come back sorted, not in the order in which they were given.
    EXPECT_EQ(tagNamesOf(QStringLiteral("d1")), (QStringList{QStringLiteral("Needs work"), QStringLiteral("Review")}));
    EXPECT_EQ(library.text(QStringLiteral("SELECT normalized_name FROM tags WHERE name = 'Review'")),
              QStringLiteral("review"));
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM tags")), 2);
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_tags WHERE dialog_id = 'd1'")), 2);
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT created_at FROM tags WHERE name = 'Review'")),
              library.clock().nowMs());

    // Another prompt naming the tag in another case joins the existing tag; its shown name stays.
    replace(QStringLiteral("d2"), {QStringLiteral("REVIEW")});
    EXPECT_EQ(tagNamesOf(QStringLiteral("d2")), QStringList{QStringLiteral("Review")});
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM tags")), 2);
}

TEST_F(TagRepositoryTest, ReplacingWithBlankNamesOnlyRemovesEveryLinkAndCreatesNothing)
{
    replace(QStringLiteral("d1"), {QStringLiteral("one"), QStringLiteral("two")});
    replace(QStringLiteral("d1"), {QStringLiteral("   "), QString()});

    EXPECT_TRUE(tagNamesOf(QStringLiteral("d1")).isEmpty());
    EXPECT_EQ(allTagNames(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}))
        << "the unlinked tags wait for pruning";
}

TEST_F(TagRepositoryTest, PruningDeletesOnlyUnlinkedTagsAndWithCandidatesOnlyThose)
{
    replace(QStringLiteral("d1"), {QStringLiteral("shared"), QStringLiteral("only-d1")});
    replace(QStringLiteral("d2"), {QStringLiteral("shared")});
    replace(QStringLiteral("d3"), {QStringLiteral("stray")});
    // The ids have to be collected before the links are removed, because afterwards d1 no longer
    // leads to its former tags.
    const QSet<QString> previous = testing::runToCompletion(repository.tagIdsForDialogIds({QStringLiteral("d1")}));
    EXPECT_EQ(previous, (QSet<QString>{tagId(QStringLiteral("shared")), tagId(QStringLiteral("only-d1"))}));
    replace(QStringLiteral("d1"), {});
    replace(QStringLiteral("d3"), {});

    // An empty list differs from no argument at all: here there are no candidates, whereas the
    // call without an argument at the end of the test considers every tag.
    testing::runToCompletion(repository.pruneOrphanedTags(QStringList{}));
    EXPECT_EQ(allTagNames().size(), 3) << "an empty candidate list deletes nothing";

    // The candidates are shared and only-d1. The first is still linked to d2, so only the second
    // is deleted, and the blank id added to the list has no effect.
    testing::runToCompletion(
        repository.pruneOrphanedTags(QStringList(previous.cbegin(), previous.cend()) << QStringLiteral("  ")));
    EXPECT_EQ(allTagNames(), (QStringList{QStringLiteral("shared"), QStringLiteral("stray")}))
        << "a candidate still linked elsewhere and an orphan that is no candidate both survive";

    testing::runToCompletion(repository.pruneOrphanedTags());
    EXPECT_EQ(allTagNames(), QStringList{QStringLiteral("shared")});
}

TEST_F(TagRepositoryTest, TagIdsOfPromptsIgnoreBlankAndRepeatedIds)
{
    replace(QStringLiteral("d1"), {QStringLiteral("a"), QStringLiteral("b")});
    replace(QStringLiteral("d2"), {QStringLiteral("b")});

    EXPECT_TRUE(testing::runToCompletion(repository.tagIdsForDialogIds({QStringLiteral(" "), QString()})).isEmpty());
    // Ids are trimmed, so " d2 " and "d2" name the same dialog. It contributes b, d1 contributes a
    // and b, and the unknown id adds nothing, which leaves the set of a and b.
    EXPECT_EQ(testing::runToCompletion(repository.tagIdsForDialogIds(
                  {QStringLiteral(" d2 "), QStringLiteral("d2"), QStringLiteral("d1"), QStringLiteral("missing")})),
              (QSet<QString>{tagId(QStringLiteral("a")), tagId(QStringLiteral("b"))}));
}

TEST_F(TagRepositoryTest, ActiveTagsAreThoseOfVisiblePromptsMatchingTheSearchKey)
{
    replace(QStringLiteral("d1"), {QStringLiteral("Review"), QStringLiteral("alpha")});
    replace(QStringLiteral("d3"), {QStringLiteral("Home chores")});

    // The search ignores case and matches inside a name: "VIE" is found in "Review".
    EXPECT_EQ(activeTags(std::nullopt, QStringLiteral("VIE")), QStringList{QStringLiteral("Review")});
    // A blank search filters nothing. The order ignores case too, since a plain comparison of
    // character codes would put "alpha" after "Review".
    EXPECT_EQ(activeTags(std::nullopt, QStringLiteral("  ")),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("Home chores"), QStringLiteral("Review")}));
    EXPECT_EQ(activeTags(QStringLiteral("p2"), QString()), QStringList{QStringLiteral("Home chores")});
    // The search text is normalized like a name, so "home   CH" becomes "home ch" and matches the
    // start of "Home chores".
    EXPECT_EQ(activeTags(QStringLiteral("p2"), QStringLiteral("home   CH")),
              QStringList{QStringLiteral("Home chores")});

    // Two ways of hiding a prompt are checked together: d1 is itself marked for deletion, while d3
    // disappears because its conversation is archived. Both have tags, so the list is empty only
    // if both take effect.
    library.markPendingDelete(QStringLiteral("dialog"), QStringLiteral("d1"));
    library.archiveConversation(QStringLiteral("c2"));
    EXPECT_TRUE(activeTags(std::nullopt, QString()).isEmpty());
}

TEST_F(TagRepositoryTest, TheActiveTagStreamFollowsLinkChanges)
{
    // Declared before the watch, so that it outlives the callback that holds a reference to it.
    std::vector<QStringList> results;
    auto watch = repository.watchActiveTags(std::nullopt, QString(),
                                            [&](const std::vector<Tag>& tags) { results.push_back(names(tags)); });
    // Settling here lets the initial empty result arrive before the first write, and settling
    // after each change lets its result arrive before the next one. The expected sequence of three
    // lists depends on these separate deliveries.
    library.settle();
    replace(QStringLiteral("d1"), {QStringLiteral("fresh")});
    library.settle();
    replace(QStringLiteral("d1"), {});
    library.settle();

    const std::vector<QStringList> expected = {{}, {QStringLiteral("fresh")}, {}};
    EXPECT_EQ(results, expected);
}

} // namespace
} // namespace quillory
