/*
 * Checks that a path is opened in the file manager only if it is an existing directory, and that
 * each kind of failure has its own message. The desktop is a callback that records the address and
 * then accepts, refuses or throws.
 */
#include "infrastructure/platform/local_directory_opener.h"
#include "support/temporary_storage_root.h"

#include <QDir>

#include <stdexcept>

#include <gtest/gtest.h>

namespace quillory::testing {
namespace {

TEST(LocalDirectoryOpenerTest, HandsOnlyAnExistingDirectoryToTheDesktop)
{
    TemporaryStorageRoot root;
    root.writeFile(QStringLiteral("logs/app.log"), "line");
    const QString logs = root.filePath(QStringLiteral("logs"));
    const QString file = root.filePath(QStringLiteral("logs/app.log"));
    const QString gone = root.filePath(QStringLiteral("gone"));

    enum class Desktop { starts, refuses, throws };
    const struct {
        QString path;
        Desktop desktop;
        LocalDirectoryOpener::Result expected;
        // Whether the callback must be reached. A refusal and an exception both happen after the
        // launch, while a missing path or a plain file stops before it.
        bool launched;
    } cases[] = {
        {logs, Desktop::starts, {true, std::nullopt}, true},
        {logs + QStringLiteral("/"), Desktop::starts, {true, std::nullopt}, true},
        {logs, Desktop::refuses, {false, QStringLiteral("No file manager is available to open %1.").arg(logs)}, true},
        {logs, Desktop::throws, {false, QStringLiteral("Could not open %1.").arg(logs)}, true},
        {gone, Desktop::starts, {false, QStringLiteral("%1 does not exist.").arg(gone)}, false},
        {QStringLiteral("  "), Desktop::starts, {false, QStringLiteral("   does not exist.")}, false},
        {file, Desktop::starts, {false, QStringLiteral("%1 is not a directory.").arg(file)}, false},
    };
    // The message quotes the path untrimmed: two blanks plus the blank before "does" give the
    // three leading blanks expected in the sixth row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        std::optional<QUrl> launched;
        const LocalDirectoryOpener opener([&](const QUrl& url) {
            // Recorded before the throw, so the launch counts even when the desktop fails.
            launched = url;
            if (c.desktop == Desktop::throws) {
                throw std::runtime_error("no desktop");
            }
            return c.desktop == Desktop::starts;
        });
        // The exception must not leave open(); it has to come back as the "Could not open" result.
        EXPECT_EQ(opener.open(c.path), c.expected);
        EXPECT_EQ(launched.has_value(), c.launched);
        if (launched.has_value()) {
            // The desktop gets a local file address of the directory itself.
            EXPECT_TRUE(launched->isLocalFile());
            // Comparing as QDir ignores a trailing slash, so the row with "logs/" matches as well.
            EXPECT_EQ(QDir(launched->toLocalFile()), QDir(logs));
        }
    }
}

} // namespace
} // namespace quillory::testing
