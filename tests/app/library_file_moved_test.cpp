#include "app/shown_workspace.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "support/run_to_completion.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;
using testing::ShownWorkspace;

bool hasTask(WorkspaceScopedApp& app, const QString& id)
{
    return runToCompletion(app.workspace().repositories().conversations.getById(id)).has_value();
}

// Another file renamed over the library file while the window is open: the next edit is refused,
// the window says what happened and offers to write the open library back; accepting it puts the
// library, with what was made before the move, back at its path, and the workspace comes back on it.
TEST(LibraryFileMovedTest, AReplacedLibraryFileIsToldAndTheOpenLibraryCanBeWrittenBack)
{
    ShownWorkspace workspace;
    ASSERT_NE(workspace.app, nullptr);
    ConversationEditorService& editor = workspace.app->workspace().editor();
    runToCompletion(editor.tasks().createConversation());
    const QString taskId = editor.session().selectedConversationId().value();

    const QString path = QDir(workspace.running.libraryPath()).filePath(QStringLiteral("data.sqlite"));
    const QString other = workspace.running.root.filePath(QStringLiteral("elsewhere/data.sqlite"));
    {
        AppDatabase database(other, SystemClock::shared());
        runToCompletion(database.read<int>([](SqliteConnection&) { return 0; }));
        runToCompletion(database.close());
    }
    ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);

    bool refused = false;
    try {
        runToCompletion(editor.tasks().createConversation());
    } catch (const QuilloryError& error) {
        refused = error.message().contains(QStringLiteral("was replaced by another file"));
    }
    EXPECT_TRUE(refused);

    auto* box = ShownWorkspace::waitForDialog<QMessageBox>(QStringLiteral("libraryFileMovedDialog"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->informativeText().contains(path)) << box->informativeText().toStdString();
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("was replaced by another file")));
    auto* writeBack = box->findChild<QPushButton*>(QStringLiteral("libraryFileMovedWriteBackButton"));
    ASSERT_NE(writeBack, nullptr);
    WorkspaceScopedApp* before = workspace.app;
    writeBack->click();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            WorkspaceScopedApp* now = workspace.running.window->findChild<WorkspaceScopedApp*>();
            return now != nullptr && now != before && now->controller().isReady();
        },
        30000));
    WorkspaceScopedApp* after = workspace.current();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(hasTask(*after, taskId));
    // Writing goes on into the file at the path.
    runToCompletion(after->workspace().editor().tasks().createConversation());
}

} // namespace
} // namespace quillory
