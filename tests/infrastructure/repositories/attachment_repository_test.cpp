/*
 * Exercises AttachmentRepository against a test library: rows enter through the library's insert
 * helpers and come back through one-shot reads and through one watch. The library has to settle
 * before the stream is checked, so that the watch has caught up with the inserts.
 */
#include "infrastructure/repositories/attachment_repository.h"

#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(AttachmentRepositoryTest, ListsAPromptsAttachmentsByFileNameAndCountsThem)
{
    testing::TestLibraryDatabase library;
    AttachmentRepository repository(library.database());
    library.insertConversation(QStringLiteral("c1"));
    library.insertDialog({.id = QStringLiteral("d1"), .conversationId = QStringLiteral("c1")});
    library.insertDialog({.id = QStringLiteral("d2"), .conversationId = QStringLiteral("c1")});

    std::vector<std::vector<Attachment>> streamed;
    auto watch = repository.watchAttachments(QStringLiteral("d1"),
                                             [&](const std::vector<Attachment>& list) { streamed.push_back(list); });
    // File names run against the ids and the insert order: a1 is "b.png" and a2 is "a.pdf", so the
    // expected a2, a1 can only come from sorting by name.
    library.insertAttachment(QStringLiteral("a1"), QStringLiteral("d1"), QStringLiteral("b.png"));
    library.insertAttachment(QStringLiteral("a2"), QStringLiteral("d1"), QStringLiteral("a.pdf"));
    // Belongs to d2, so it must stay out of d1's list and count, while getById, which takes no
    // dialog, still finds it.
    library.insertAttachment(QStringLiteral("a3"), QStringLiteral("d2"), QStringLiteral("c.txt"));
    library.settle();

    const auto listed = testing::runToCompletion(repository.listAttachments(QStringLiteral("d1")));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, QStringLiteral("a2"));
    EXPECT_EQ(listed[1].id, QStringLiteral("a1"));
    EXPECT_EQ(testing::runToCompletion(repository.countForDialog(QStringLiteral("d1"))), 2);
    EXPECT_EQ(testing::runToCompletion(repository.countForDialog(QStringLiteral("none"))), 0);
    EXPECT_EQ(testing::runToCompletion(repository.getById(QStringLiteral("a3")))->originalFilename,
              QStringLiteral("c.txt"));
    EXPECT_FALSE(testing::runToCompletion(repository.getById(QStringLiteral("none"))));
    ASSERT_FALSE(streamed.empty());
    // The last delivery is compared, so the test does not depend on how many deliveries the three
    // inserts cause.
    EXPECT_EQ(streamed.back(), listed);
}

} // namespace
} // namespace quillory
