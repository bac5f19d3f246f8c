// A log file that cannot be written must not take the log with it: its entries go to standard
// error, written directly, so that logging rules that switch Qt's debug and warning output off (as
// distributions ship them) cannot silence the one place left.
#include "app/typing_session_child.h"
#include "support/temporary_storage_root.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

namespace quillory {
namespace {

using testing::kSandboxStorageRoot;
using testing::TypingSessionChild;

TEST(LogFallbackTest, EntriesThatCannotReachTheLogFileGoToStandardError)
{
    struct Case {
        const char* name;
        // Makes the log file impossible to write below the storage root (the superuser too).
        std::function<void(const QString& root)> block;
        QByteArray told;
    };
    const Case cases[] = {
        {"the log file cannot be appended to",
         [](const QString& root) { QDir().mkpath(root + QStringLiteral("/logs/quillory.log")); },
         "app log append failed: could not open"},
        {"the log folder cannot be made",
         [](const QString& root) {
             QDir().mkpath(root);
             QFile file(root + QStringLiteral("/logs"));
             file.open(QIODevice::WriteOnly);
         },
         "app log file sink initialization failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TemporaryStorageRoot sandbox;
        c.block(sandbox.filePath(kSandboxStorageRoot));
        QProcessEnvironment environment = testing::ChildProcess::sandboxEnvironment(sandbox.path());
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false;*.warning=false"));

        TypingSessionChild session(QStringLiteral("look"), environment);
        ASSERT_TRUE(session.readUntil("ready")) << session.transcript();
        session.process().sendSignal(SIGTERM);
        ASSERT_TRUE(session.process().waitForExit()) << session.transcript();

        const QByteArray told = session.process().standardError();
        EXPECT_TRUE(told.contains(c.told)) << told.toStdString();
        EXPECT_TRUE(told.contains("[INFO] [app] app logger initialized")) << told.toStdString();
        EXPECT_TRUE(told.contains("[INFO] [app] quit requested by a signal")) << told.toStdString();
    }
}

} // namespace
} // namespace quillory
