#include "app/shown_workspace.h"
#include "app/task_rows_writer.h"
#include "app/workspace_scoped_app.h"
#include "application/notepad/notepad_mode_controller.h"
#include "application/notepad/notepad_mode_parts.h"
#include "presentation/toast/app_toast_controller.h"
#include "support/loopback_sync_server.h"
#include "support/sync_account_page_user.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <initializer_list>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::ShownWorkspace;

// Whether the walk can run here; CI asks for it, elsewhere a machine without Xvfb or a session
// bus skips it.
bool canWalk()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet("QUILLORY_REQUIRE_ACCESSIBILITY_BUS"))
        << "no display or session bus for the screen reader's walk";
    return false;
}

// Runs one walk of screen_reader_walk.py over this process's window and answers what it printed;
// the walk ended well when its last line is "OK".
QString walkWith(const QString& walk)
{
    QProcess walker;
    walker.setProcessChannelMode(QProcess::MergedChannels);
    walker.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QUILLORY_SCREEN_READER_WALK),
                                                      QString::number(QCoreApplication::applicationPid()), walk});
    EXPECT_TRUE(walker.waitForStarted(10000));
    // The walker's calls are answered by this process's event loop, which runs while waiting.
    const bool finished = QTest::qWaitFor([&] { return walker.state() == QProcess::NotRunning; }, 240000);
    if (!finished) {
        walker.kill();
        walker.waitForFinished(5000);
    }
    const QString output = QString::fromUtf8(walker.readAll());
    EXPECT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(walker.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(walker.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.trimmed().endsWith(QStringLiteral("\nOK"))) << output.toStdString();
    return output;
}

// Every one of `reads` (regular expressions) is in what the walk printed.
void expectReads(const QString& output, std::initializer_list<const char*> reads)
{
    for (const char* read : reads) {
        EXPECT_TRUE(output.contains(QRegularExpression(QString::fromUtf8(read)))) << read << "\n"
                                                                                  << output.toStdString();
    }
}

// The real window on a small library, walked from another process through AT-SPI as a screen
// reader walks it (screen_reader_walk.py): the task list read, a task opened, its prompts read,
// Copy pressed on a card and the toast heard; every showing control has a role and a name.
TEST(WorkspaceScreenReaderTest, AScreenReaderReadsOpensCopiesAndHearsTheToast)
{
    if (!canWalk()) {
        GTEST_SKIP() << "needs a display and a session bus (run through with_accessibility_bus.sh)";
    }
    ShownWorkspace workspace(1280);
    ASSERT_NE(workspace.app, nullptr);
    testing::TaskRowsWriter(*workspace.app).insertSmallLibrary(QDateTime::currentMSecsSinceEpoch());

    const QString output = walkWith(QStringLiteral("workspace"));
    EXPECT_TRUE(output.contains(QStringLiteral("task Write the release notes, "))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("prompt OPEN, prompt 1, Summarise the changelog")))
        << output.toStdString();
    // The card's Copy copied the prompt, and the toast that says so was heard.
    EXPECT_TRUE(output.contains(QRegularExpression(QStringLiteral("\\ntoast (Copied|Prompt text copied) for "))))
        << output.toStdString();
    AppToastController::instance().clear();
}

// The drawer, every one of its controls named and actionable: the Theme and Background image
// tiles open their menus through a screen reader's press, and the App directories and Legal
// headers open and close their sections through its toggle and press, saying whether they are open.
TEST(WorkspaceScreenReaderTest, AScreenReaderWorksTheDrawersTilesAndSectionHeaders)
{
    if (!canWalk()) {
        GTEST_SKIP() << "needs a display and a session bus (run through with_accessibility_bus.sh)";
    }
    ShownWorkspace workspace(1280);
    ASSERT_NE(workspace.app, nullptr);
    testing::TaskRowsWriter(*workspace.app).insertSmallLibrary(QDateTime::currentMSecsSinceEpoch());

    const QString output = walkWith(QStringLiteral("drawer"));
    // The menus' chosen items are named; the headers are buttons that say whether they are open
    // (checked and expanded), the form a toggle button takes in Qt's AT-SPI bridge.
    expectReads(output, {"\\nmenu Theme: \\S", "\\nmenu Background image: \\S",
                         "\\nsection App directories \\(push button\\): Open ",
                         "\\nsection Legal \\(push button\\): Privacy Policy"});
}

// The snippet library's filter and the snippet editor's fields are read by their names.
TEST(WorkspaceScreenReaderTest, AScreenReaderReadsTheSnippetLibraryAndEditorFields)
{
    if (!canWalk()) {
        GTEST_SKIP() << "needs a display and a session bus (run through with_accessibility_bus.sh)";
    }
    ShownWorkspace workspace(1280);
    ASSERT_NE(workspace.app, nullptr);
    testing::TaskRowsWriter(*workspace.app).insertSmallLibrary(QDateTime::currentMSecsSinceEpoch());

    const QString output = walkWith(QStringLiteral("snippets"));
    for (const char* read : {"\nsnippet library named and actionable", "\nfield Title", "\nfield Snippet content",
                             "\nfield Include order", "\nsnippet editor named and actionable"}) {
        EXPECT_TRUE(output.contains(QString::fromUtf8(read))) << read << "\n" << output.toStdString();
    }
}

// The tag search's results are a named list whose prompts a screen reader reads.
TEST(WorkspaceScreenReaderTest, AScreenReaderChoosesATagAndReadsTheNamedResults)
{
    if (!canWalk()) {
        GTEST_SKIP() << "needs a display and a session bus (run through with_accessibility_bus.sh)";
    }
    ShownWorkspace workspace(1280);
    ASSERT_NE(workspace.app, nullptr);
    testing::TaskRowsWriter library(*workspace.app);
    library.insertSmallLibrary(QDateTime::currentMSecsSinceEpoch());
    library.sql(QStringLiteral("INSERT INTO tags (id, name, normalized_name, created_at, updated_at) "
                               "VALUES ('tag-release', 'release', 'release', 0, 0)"));
    library.sql(
        QStringLiteral("INSERT INTO dialog_tags (dialog_id, tag_id, created_at) VALUES ('p1', 'tag-release', 0)"));

    const QString output = walkWith(QStringLiteral("tags"));
    EXPECT_TRUE(output.contains(QStringLiteral("\ntag result Write the release notes"))) << output.toStdString();
}

// Notepad mode walked the same way: its tabs read, pressed and selected, the tab bar's buttons
// found by name, the task bar moved to the left by the bottom bar, its rows read and pressed and a
// pinned task unpinned by its row's pin, the search's options read and chosen from their menu, and
// the way back pressed; every showing control has a name and every one a user acts on an action.
TEST(WorkspaceScreenReaderTest, AScreenReaderWorksNotepadsTabsRowsBottomBarAndSearchOptions)
{
    if (!canWalk()) {
        GTEST_SKIP() << "needs a display and a session bus (run through with_accessibility_bus.sh)";
    }
    ShownWorkspace workspace(1280);
    ASSERT_NE(workspace.app, nullptr);
    testing::TaskRowsWriter library(*workspace.app);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    library.insertSmallLibrary(now);
    library.insert(testing::Task{
        .id = "pinned", .status = "DRAFT", .activity = now - 120'000, .pinned = true, .title = "Pinned plan"});
    NotepadModeController& tabs = workspace.app->notepad().controller();
    for (const char* id : {"pinned", "triage", "release"}) {
        tabs.openConversation(QString::fromLatin1(id));
    }

    const QString output = walkWith(QStringLiteral("notepad"));
    expectReads(output,
                {"\ntab Write the release notes", "\nnotepad tabs named and actionable", "\nselected Triage the bugs",
                 "\ntoggle Move task bar to the left \\(", "\nrow Write the release notes, ",
                 "\nnotepad task list named and actionable", "\nunpinned Pinned plan",
                 "\noptions Case sensitive, Whole word \\(checked\\), Regular expression", "\nleft notepad"});
}

// The account page against the loopback service: its sign-in form in both modes, the password
// reset's request and, once signed in, its session's actions, every showing control named and
// actionable and each reached through an action; the form's errors follow the text a screen
// reader sets, as they follow typing.
TEST(WorkspaceScreenReaderTest, AScreenReaderSignsInOnTheAccountPage)
{
    if (!canWalk()) {
        GTEST_SKIP() << "needs a display and a session bus (run through with_accessibility_bus.sh)";
    }
    testing::LoopbackSyncServer server;
    // The walk's account (screen_reader_walk.py).
    testing::SyncAccountPageUser::registerVerified(server, QStringLiteral("reader@example.org"),
                                                   QStringLiteral("correct horse battery"));
    ShownWorkspace workspace(1280, [&](QuilloryApp::Options& options) {
        options.syncBuildSettings = SyncBuildSettings{.pushUrl = server.pushUrl().toString()};
    });
    ASSERT_NE(workspace.app, nullptr);
    testing::TaskRowsWriter(*workspace.app).insertSmallLibrary(QDateTime::currentMSecsSinceEpoch());

    const QString output = walkWith(QStringLiteral("account"));
    for (const char* read :
         {"\naccount page named and actionable", "\nregister form named and actionable", "\nmode Register",
          "\npassword reset named and actionable", "\nerror Email is required", "\nerror Use a valid email address.",
          "\nsigned in", "\nsession actions named and actionable"}) {
        EXPECT_TRUE(output.contains(QString::fromUtf8(read))) << read << "\n" << output.toStdString();
    }
    AppToastController::instance().clear();
}

// The board walked the same way: its toolbar's controls, the status and project menus, whose
// entries are named menu items (the chosen project checked), and its cards, one pressed to open
// its task; every showing control has a name and every one a user acts on an action.
TEST(WorkspaceScreenReaderTest, AScreenReaderWorksTheBoardsToolbarMenusAndCards)
{
    if (!canWalk()) {
        GTEST_SKIP() << "needs a display and a session bus (run through with_accessibility_bus.sh)";
    }
    ShownWorkspace workspace(1280);
    ASSERT_NE(workspace.app, nullptr);
    testing::TaskRowsWriter(*workspace.app).insertSmallLibrary(QDateTime::currentMSecsSinceEpoch());

    const QString output = walkWith(QStringLiteral("board"));
    expectReads(output, {"\ncard Write the release notes, ", "\nboard toolbar named and actionable",
                         "\nstatus filter menu named and actionable", "\nproject menu All projects, .*\\(chosen ",
                         "\nproject menu named and actionable", "\nboard by priority named and actionable",
                         "\nopened Write the release notes, "});
}

// The status colours page, opened from the drawer: its chips read with their pills and chosen by a
// press, the spectrum's values read from its description, and the hue set as a slider's value
// (whole degrees, or the nearest the stored colour keeps).
TEST(WorkspaceScreenReaderTest, AScreenReaderChoosesAStatusAndSetsItsHue)
{
    if (!canWalk()) {
        GTEST_SKIP() << "needs a display and a session bus (run through with_accessibility_bus.sh)";
    }
    ShownWorkspace workspace(1280);
    ASSERT_NE(workspace.app, nullptr);
    testing::TaskRowsWriter(*workspace.app).insertSmallLibrary(QDateTime::currentMSecsSinceEpoch());

    const QString output = walkWith(QStringLiteral("colors"));
    expectReads(output, {"\nstatus colors named and actionable", "\nstatus Open: Default\n",
                         "\nspectrum Saturation \\d+ %, brightness \\d+ %\n", "\nhue \\d+ degrees\n",
                         "\nhue set (199|200|201): (199|200|201) degrees\n", "\nstatus Open: Custom\n"});
}

} // namespace
} // namespace quillory
