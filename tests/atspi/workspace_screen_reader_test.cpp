#include "app/shown_workspace.h"
#include "app/task_rows_writer.h"
#include "presentation/toast/app_toast_controller.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::ShownWorkspace;

// The real window on a small library, walked from another process through AT-SPI as a screen
// reader walks it (screen_reader_walk.py): the task list read, a task opened, its prompts read,
// Copy pressed on a card and the toast heard; every showing control has a role and a name.
TEST(WorkspaceScreenReaderTest, AScreenReaderReadsOpensCopiesAndHearsTheToast)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        // CI asks for the walk; elsewhere a machine without Xvfb or a session bus skips it.
        ASSERT_FALSE(qEnvironmentVariableIsSet("QUILLORY_REQUIRE_ACCESSIBILITY_BUS"))
            << "no display or session bus for the screen reader's walk";
        GTEST_SKIP() << "needs a display and a session bus (run through with_accessibility_bus.sh)";
    }
    ShownWorkspace workspace(1280);
    ASSERT_NE(workspace.app, nullptr);
    testing::TaskRowsWriter(*workspace.app).insertSmallLibrary(QDateTime::currentMSecsSinceEpoch());

    QProcess walker;
    walker.setProcessChannelMode(QProcess::MergedChannels);
    walker.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(QUILLORY_SCREEN_READER_WALK), QString::number(QCoreApplication::applicationPid())});
    ASSERT_TRUE(walker.waitForStarted(10000));
    // The walker's calls are answered by this process's event loop, which runs while waiting.
    const bool finished = QTest::qWaitFor([&] { return walker.state() == QProcess::NotRunning; }, 120000);
    if (!finished) {
        walker.kill();
        walker.waitForFinished(5000);
    }
    const QString output = QString::fromUtf8(walker.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(walker.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(walker.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("task Write the release notes, "))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("prompt OPEN, prompt 1, Summarise the changelog")))
        << output.toStdString();
    // The card's Copy copied the prompt, and the toast that says so was heard.
    EXPECT_TRUE(output.contains(QRegularExpression(QStringLiteral("\\ntoast (Copied|Prompt text copied) for "))))
        << output.toStdString();
    AppToastController::instance().clear();
}

} // namespace
} // namespace quillory
