/*
 * Checks how a free file name is found next to an existing file. The general search turns the
 * numbers 1, 2, 3 and so on into candidates until a predicate accepts one. The library transfer is
 * then tested on real files: the first candidate is the plain suffix, later ones add a number
 * starting at 2.
 */
#include "infrastructure/storage/free_sibling_name.h"
#include "infrastructure/storage/library_artifact_transfer.h"

#include "support/temporary_storage_root.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(FreeSiblingNameTest, TriesThePlainNameThenTheNumberedOnesInOrder)
{
    // Recording each candidate shows both the order and that the search stops at the first
    // accepted one: 4 is not asked for after 3 is taken.
    QStringList tried;
    const QString taken = FreeSiblingName::first([](int number) { return QString::number(number); },
                                                 [&](const QString& candidate) {
                                                     tried << candidate;
                                                     return candidate == QStringLiteral("3");
                                                 });
    EXPECT_EQ(taken, QStringLiteral("3"));
    EXPECT_EQ(tried, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// What is beside the file decides the name; a dangling symbolic link is something there too.
TEST(FreeSiblingNameTest, AnUnusedSiblingSkipsEveryNameThatIsTaken)
{
    struct Case {
        const char* name;
        QStringList files;
        // Names that are created as links to a target that does not exist.
        QStringList danglingLinks;
        QString expected;
    };
    const Case cases[] = {
        {"nothing beside", {}, {}, QStringLiteral("data.sqlite.aside")},
        {"the plain name taken", {QStringLiteral("data.sqlite.aside")}, {}, QStringLiteral("data.sqlite.aside-2")},
        {"the plain name and the second taken",
         {QStringLiteral("data.sqlite.aside"), QStringLiteral("data.sqlite.aside-2")},
         {},
         QStringLiteral("data.sqlite.aside-3")},
        {"a dangling link at the plain name",
         {},
         {QStringLiteral("data.sqlite.aside")},
         QStringLiteral("data.sqlite.aside-2")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case gets its own root, so names taken in one case cannot push the number up in the
        // next.
        testing::TemporaryStorageRoot root;
        root.writeFile(QStringLiteral("data.sqlite"), "library");
        for (const QString& file : testCase.files) {
            root.writeFile(file, "someone's");
        }
        for (const QString& link : testCase.danglingLinks) {
            // Nothing creates "gone", so a plain existence check, which follows the link, would
            // report the name as free.
            ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("gone")), root.filePath(link)));
        }
        EXPECT_EQ(LibraryArtifactTransfer::unusedSibling(root.filePath(QStringLiteral("data.sqlite")),
                                                         QStringLiteral(".aside")),
                  root.filePath(testCase.expected));
    }
}

} // namespace
} // namespace quillory
