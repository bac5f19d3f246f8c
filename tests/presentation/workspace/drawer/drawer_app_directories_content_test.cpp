/*
 * Tests the drawer's list of app directories against a question whose answer is held back by a
 * gate. The content gets two callbacks, one that asks for the list and one that opens a path.
 * While the gate is closed the loading card can be examined; opening it lets the coroutine finish
 * with a list, an empty list or an exception, and the matching cards are then looked up by object
 * name. The second test destroys the content before the gate opens.
 */
#include "core/utils/async_gate.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "presentation/workspace/drawer/drawer_app_directories_content.h"
#include "presentation/workspace/drawer/drawer_app_directories_status_card.h"
#include "presentation/workspace/drawer/drawer_app_directory_card.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

enum class Answer { list, empty, failure };

const QList<AppDirectoryDescriptor> kDirectories{
    {QStringLiteral("/data/quillory"), QStringLiteral("App storage root"), QStringLiteral("Library root")},
    {QStringLiteral("/data/quillory/attachments"), QStringLiteral("Attachments"), QStringLiteral("Files")},
};

// Answers once the gate opens, so the pending state can be seen.
QCoro::Task<QList<AppDirectoryDescriptor>> answerAfter(std::shared_ptr<AsyncGate> gate, Answer answer)
{
    // Gate and answer are taken by value, so the coroutine holds its own copies while suspended
    // here, even if the lambda that started it has been destroyed with the content.
    co_await gate->wait();
    if (answer == Answer::failure) {
        // Thrown after the wait, so the error arrives through the awaited task and not from the
        // call that starts it. Its text is what the error card has to show as its message.
        throw AppStorageException(QStringLiteral("The app directory is no longer available."));
    }
    co_return answer == Answer::list ? kDirectories : QList<AppDirectoryDescriptor>{};
}

TEST(DrawerAppDirectoriesContentTest, ShowsLoadingUntilTheAnswerThenItsCardOrTheDirectories)
{
    // A null status key marks the case that ends in directory cards instead of a status card.
    const struct {
        Answer answer;
        const char* statusKey;
        const char* title;
        const char* message;
    } cases[] = {
        {Answer::list, nullptr, nullptr, nullptr},
        {Answer::empty, "drawerAppDirectoriesEmpty", "No app directories reported",
         "This platform did not report any app directories for Quillory."},
        {Answer::failure, "drawerAppDirectoriesError", "Unable to load app directories",
         "The app directory is no longer available."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        QWidget host;
        const std::shared_ptr<AsyncGate> gate = AsyncGate::create();
        int asked = 0;
        QStringList opened;
        auto* content = new DrawerAppDirectoriesContent(
            [&asked, gate, answer = c.answer] {
                ++asked;
                return answerAfter(gate, answer);
            },
            [&opened](const QString& path) { opened.append(path); }, &host);
        const auto* loading = content->findChild<DrawerAppDirectoriesStatusCard*>("drawerAppDirectoriesLoading");
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->title(), "Loading app directories");
        EXPECT_EQ(loading->message(), "Checking the directories Quillory uses on this device.");

        gate->open();
        // Runs the event loop until the loading card is gone, for at most two seconds. The pointer
        // to that card must not be used from here on.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return content->findChild<DrawerAppDirectoriesStatusCard*>("drawerAppDirectoriesLoading") == nullptr;
            },
            2000));
        // One question for the whole life of the content: showing the answer must not ask again.
        EXPECT_EQ(asked, 1);
        if (c.statusKey == nullptr) {
            for (int index = 0; index < kDirectories.size(); ++index) {
                const auto* card =
                    content->findChild<DrawerAppDirectoryCard*>(QStringLiteral("drawerAppDirectoryCard-%1").arg(index));
                ASSERT_NE(card, nullptr);
                EXPECT_EQ(card->descriptor(), kDirectories.at(index));
            }
            // Clicking the second card's button must pass on that card's own path, which a mix-up
            // with the first card would reveal.
            content->findChild<QPushButton*>("drawerAppDirectoryCard-1OpenButton")->click();
            EXPECT_EQ(opened, QStringList{kDirectories.at(1).path});
        } else {
            const auto* card = content->findChild<DrawerAppDirectoriesStatusCard*>(QString::fromLatin1(c.statusKey));
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->title(), c.title);
            EXPECT_EQ(card->message(), c.message);
            // Searched without a name, so a directory card of whatever index would be found.
            EXPECT_EQ(content->findChild<DrawerAppDirectoryCard*>(), nullptr);
        }
    }
}

// The drawer can close, taking the content with it, while the list is still asked for.
TEST(DrawerAppDirectoriesContentTest, AnAnswerAfterTheContentWentIsDropped)
{
    const std::shared_ptr<AsyncGate> gate = AsyncGate::create();
    auto host = std::make_unique<QWidget>();
    QPointer<DrawerAppDirectoriesContent> content = new DrawerAppDirectoriesContent(
        [gate] { return answerAfter(gate, Answer::list); }, [](const QString&) {}, host.get());
    // Deletes the content as a child of the host while the coroutine is still waiting. The
    // QPointer turns null and confirms it.
    host.reset();
    ASSERT_TRUE(content.isNull());
    gate->open();
    // Gives a late continuation time to run. Nothing is asserted afterwards: the test passes if
    // resuming without the content does no harm.
    QTest::qWait(50);
}

} // namespace
} // namespace quillory
