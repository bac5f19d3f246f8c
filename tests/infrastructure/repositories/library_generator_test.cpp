/*
 * Checks that generated test libraries are reproducible and consistent. One test builds three
 * libraries and compares full table dumps, two with the same seed and one with another. The second
 * test compares row counts with the requested shape, then reruns the upkeep of summaries and
 * search index over the generated ids and expects nothing to differ.
 */
#include "support/library_generator.h"

#include "application/services/conversation_upkeep/conversation_summary_upkeep.h"
#include "infrastructure/repositories/search_repository.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::GeneratedLibrary;
using testing::LibraryGenerator;
using testing::LibraryShape;
using testing::TestLibraryDatabase;

// Covers derived tables as well as the content itself: the two search indexes and the queued
// mutations must also be reproducible.
const QStringList kContentTables = {QStringLiteral("projects"),    QStringLiteral("conversations"),
                                    QStringLiteral("dialogs"),     QStringLiteral("dialog_versions"),
                                    QStringLiteral("tags"),        QStringLiteral("dialog_tags"),
                                    QStringLiteral("snippets"),    QStringLiteral("dialog_fts"),
                                    QStringLiteral("snippet_fts"), QStringLiteral("pending_mutations")};

// Reads each table in rowid order, so two dumps are equal only if the rows also follow each other
// in the same order. The table name is put into the text because SQLite can't bind an identifier
// as a parameter.
std::vector<SqlRows> dump(TestLibraryDatabase& library)
{
    std::vector<SqlRows> tables;
    for (const QString& table : kContentTables) {
        tables.push_back(library.read<SqlRows>([table](SqliteConnection& connection) {
            return connection.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        }));
    }
    return tables;
}

const LibraryShape kShape{.seed = 7,
                          .projects = 2,
                          .conversationsPerProject = 3,
                          .dialogsPerConversation = 4,
                          .largeConversationDialogs = 25,
                          .maxVersionsPerDialog = 3,
                          .maxTagsPerDialog = 3,
                          .snippets = 6};

TEST(LibraryGeneratorTest, TheSameSeedGivesTheSameLibraryAndAnotherSeedAnother)
{
    TestLibraryDatabase first;
    TestLibraryDatabase second;
    TestLibraryDatabase other;
    LibraryGenerator(first.database()).generate(kShape);
    LibraryGenerator(second.database()).generate(kShape);
    // Only the seed differs, so a differing dump can't come from the sizes.
    LibraryShape otherShape = kShape;
    otherShape.seed = 8;
    LibraryGenerator(other.database()).generate(otherShape);

    EXPECT_TRUE(dump(first) == dump(second));
    EXPECT_FALSE(dump(first) == dump(other));
}

TEST(LibraryGeneratorTest, GeneratesTheShapeWithDerivedStateAndIndexInStep)
{
    TestLibraryDatabase library;
    const GeneratedLibrary generated = LibraryGenerator(library.database()).generate(kShape);

    EXPECT_EQ(generated.projectIds.size(), 2);
    // Two projects with three conversations each make 6, and the large conversation is the
    // seventh.
    EXPECT_EQ(generated.conversationIds.size(), 7);
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialogs")), generated.dialogIds.size());
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialogs WHERE conversation_id = ?"),
                             {generated.largeConversationId}),
              25);
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM snippets")), 6);
    // The shape gives only a maximum for versions and tags per dialog, so the test asks for some
    // rows and not for an exact count.
    EXPECT_GT(library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_versions")), 0);
    EXPECT_GT(library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_tags")), 0);
    EXPECT_GT(
        library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialogs WHERE draft_text LIKE '%' || char(10) || '%'")), 0)
        << "prompts have several paragraphs";

    // The tasks' summaries and the index are what their upkeep would write now.
    const qint64 changesBefore = library.totalChanges();
    // Refreshing every generated conversation must leave the change counter where it was, which
    // shows that a refresh with nothing new writes no row.
    library.write<void>([&](WriteContext& context) {
        for (const QString& id : generated.conversationIds) {
            ConversationSummaryUpkeep::refreshForConversation(context, id);
        }
    });
    EXPECT_EQ(library.totalChanges(), changesBefore);
    // Sorted by dialog id, so that a row the sync writes again compares equal wherever it ends up
    // in the table.
    const auto indexRows = [&] {
        return library.read<SqlRows>([](SqliteConnection& connection) {
            return connection.query(QStringLiteral("SELECT * FROM dialog_fts ORDER BY dialog_id"));
        });
    };
    const SqlRows indexed = indexRows();
    EXPECT_EQ(indexed.size(), static_cast<std::size_t>(generated.dialogIds.size()));
    // Here the rows are compared and not the change counter, so the sync may rewrite a row as long
    // as its content stays the same.
    library.write<void>([&](WriteContext& context) {
        for (const QString& id : generated.dialogIds) {
            SearchRepository::syncDialogIndex(context, id);
        }
    });
    EXPECT_TRUE(indexRows() == indexed);
}

} // namespace
} // namespace quillory
