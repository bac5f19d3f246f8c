/*
 * Checks that a dialog's versions come back newest first and that one dialog can't hold the same
 * version number twice. The fixture stores the parent conversation and dialog, and the single test
 * then drives a live watch, the latest-version lookup and a refused insert through the same
 * repository.
 */
#include "infrastructure/repositories/dialog_version_repository.h"

#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;
using testing::TestLibraryDatabase;

class DialogVersionRepositoryTest : public ::testing::Test {
protected:
    DialogVersionRepositoryTest()
    {
        library.insertConversation(QStringLiteral("c1"));
        library.insertDialog({.id = QStringLiteral("d1"), .conversationId = QStringLiteral("c1")});
    }

    // The one number sets the id, text and creation time, so sorting by version number and by time
    // gives the same order.
    QCoro::Task<> insertVersion(qint64 number)
    {
        return repository.insert({.id = QStringLiteral("v%1").arg(number),
                                  .dialogId = QStringLiteral("d1"),
                                  .versionNumber = number,
                                  .content = QStringLiteral("text %1").arg(number),
                                  .reason = QStringLiteral("MANUAL_SAVE_VERSION"),
                                  .createdAt = number});
    }

    TestLibraryDatabase library;
    DialogVersionRepository repository{library.database()};
};

TEST_F(DialogVersionRepositoryTest, VersionsAreListedNewestFirstAndNumbersAreUnique)
{
    EXPECT_EQ(runToCompletion(repository.latestVersion(QStringLiteral("d1"))), std::nullopt);
    std::vector<std::vector<qint64>> runs;
    const auto watch = repository.watchVersions(QStringLiteral("d1"), [&](const std::vector<DialogVersion>& versions) {
        std::vector<qint64> numbers;
        for (const DialogVersion& version : versions) {
            numbers.push_back(version.versionNumber);
        }
        // Keeps one entry per callback, so the last entry is the latest list delivered.
        runs.push_back(numbers);
    });

    // Inserted out of order: merely reversing the insertions would give 2, 3, 1 and not the
    // expected 3, 2, 1.
    for (const qint64 number : {1, 3, 2}) {
        runToCompletion(insertVersion(number));
    }
    // The watch has to deliver before runs.back() is read.
    library.settle();
    EXPECT_EQ(runs.back(), (std::vector<qint64>{3, 2, 1}));
    EXPECT_EQ(runToCompletion(repository.latestVersion(QStringLiteral("d1")))->content, QStringLiteral("text 3"));

    // The id is new, so the clash is on number 2 within d1.
    EXPECT_ANY_THROW(runToCompletion(repository.insert({.id = QStringLiteral("again"),
                                                        .dialogId = QStringLiteral("d1"),
                                                        .versionNumber = 2,
                                                        .content = QString(),
                                                        .reason = QStringLiteral("MANUAL_SAVE_VERSION"),
                                                        .createdAt = 9})));
}

} // namespace
} // namespace quillory
