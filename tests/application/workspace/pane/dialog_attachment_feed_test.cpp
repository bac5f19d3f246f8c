/*
 * Tests the feed that holds the attachments of the prompts in view. Calling watch() only asks for
 * them: the rows arrive once the library has settled, and later changes to a watched prompt arrive
 * the same way with a signal naming it. The first test follows this path from request to change.
 * The second checks how many prompts stay watched as the view moves on, and which are dropped.
 */
#include "application/workspace/pane/dialog_attachment_feed.h"

#include "infrastructure/repositories/attachment_repository.h"
#include "support/test_library_database.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Null (nothing delivered) and an empty list both give no names, so tests that must tell the two
// apart check the pointer itself.
QStringList fileNames(const std::vector<Attachment>* rows)
{
    QStringList names;
    if (rows != nullptr) {
        for (const Attachment& row : *rows) {
            names.append(row.originalFilename);
        }
    }
    return names;
}

TEST(DialogAttachmentFeedTest, DeliversThePromptsInViewAndFollowsTheirChanges)
{
    testing::TestLibraryDatabase library;
    AttachmentRepository repository(library.database());
    library.insertConversation("c1");
    for (const QString& id : {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("d3")}) {
        library.insertDialog({.id = id, .conversationId = QStringLiteral("c1")});
    }
    library.insertAttachment("a1", "d1", "b.png");
    library.insertAttachment("a2", "d1", "a.pdf");
    library.insertAttachment("a3", "d2", "c.txt");

    DialogAttachmentFeed feed(repository);
    QSignalSpy changed(&feed, &DialogAttachmentFeed::changed);
    // Nothing is known before it is asked for and delivered.
    EXPECT_EQ(feed.attachmentsOf("d1"), nullptr);
    feed.watch({"d1", "d3"});
    EXPECT_EQ(feed.attachmentsOf("d1"), nullptr);
    library.settle();

    // "b.png" was inserted before "a.pdf", so this also shows that the rows come sorted by file
    // name and not by insertion.
    EXPECT_EQ(fileNames(feed.attachmentsOf("d1")), (QStringList{"a.pdf", "b.png"}));
    // A delivered prompt without attachments has an empty list, not null; that is how "none"
    // differs from "not known yet".
    ASSERT_NE(feed.attachmentsOf("d3"), nullptr);
    EXPECT_TRUE(feed.attachmentsOf("d3")->empty());
    // A prompt not in view is not watched.
    EXPECT_EQ(feed.attachmentsOf("d2"), nullptr);
    EXPECT_FALSE(feed.attachmentById("a3").has_value());
    EXPECT_EQ(feed.attachmentById("a2")->originalFilename, "a.pdf");

    // A change to a watched prompt's rows comes through and names it.
    changed.clear();
    library.insertAttachment("a4", "d3", "d.txt");
    library.settle();
    EXPECT_EQ(fileNames(feed.attachmentsOf("d3")), QStringList{"d.txt"});
    // The first signal argument is the prompt id. Only its presence is checked, so the feed may
    // announce the same prompt more than once.
    QStringList announced;
    for (const QList<QVariant>& call : changed) {
        announced.append(call.at(0).toString());
    }
    EXPECT_TRUE(announced.contains("d3"));
    EXPECT_FALSE(announced.contains("d2"));
}

TEST(DialogAttachmentFeedTest, KeepsTheLatestPromptsInViewAndDropsTheOldestBeyondItsReserve)
{
    testing::TestLibraryDatabase library;
    AttachmentRepository repository(library.database());
    DialogAttachmentFeed feed(repository);

    const auto ids = [](int from, int count) {
        QStringList list;
        for (int i = from; i < from + count; ++i) {
            list.append(QStringLiteral("d%1").arg(i));
        }
        return list;
    };
    feed.watch(ids(0, DialogAttachmentFeed::kReserve));
    EXPECT_EQ(feed.watchedCount(), DialogAttachmentFeed::kReserve);
    // Scrolling on: the ones seen longest ago go first; the ones in view stay.
    feed.watch(ids(DialogAttachmentFeed::kReserve, 10));
    EXPECT_EQ(feed.watchedCount(), DialogAttachmentFeed::kReserve);
    library.settle();
    // The first call watched d0 up to kReserve - 1, and ten more then push out the ten oldest. So
    // d9 is the last one dropped, d10 the oldest one kept, and kReserve + 9 the newest.
    EXPECT_EQ(feed.attachmentsOf("d0"), nullptr);
    EXPECT_EQ(feed.attachmentsOf("d9"), nullptr);
    EXPECT_NE(feed.attachmentsOf("d10"), nullptr);
    EXPECT_NE(feed.attachmentsOf(QStringLiteral("d%1").arg(DialogAttachmentFeed::kReserve + 9)), nullptr);

    // More prompts in view than the reserve are all kept.
    feed.watch(ids(1000, DialogAttachmentFeed::kReserve + 20));
    // The reserve limits what is kept beyond the view, not the view itself: the count rises to
    // kReserve + 20, and the prompts watched earlier are gone.
    EXPECT_EQ(feed.watchedCount(), DialogAttachmentFeed::kReserve + 20);
}

} // namespace
} // namespace quillory
