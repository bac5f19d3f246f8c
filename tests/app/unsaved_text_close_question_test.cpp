// Closing the window while the composer holds text that can be written neither into the library
// nor into the file kept outside it: the window asks instead of quitting without a word.
#include "app/application_scope.h"
#include "app/quillory_app.h"
#include "app/shown_workspace.h"
#include "app/storage_scope.h"
#include "app/theme_arrival.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/storage/unsaved_text_store.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/run_to_completion.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;
using testing::ShownWorkspace;

// The library file stops growing: SQLite fails every write that needs a new page, as on a full disk.
void letTheLibraryGrow(AppDatabase& database, bool grow)
{
    runToCompletion(database.write<int>([grow](WriteContext& context) {
        const auto pages = context.connection().queryScalar(QStringLiteral("PRAGMA page_count"));
        const qint64 limit = grow ? 1073741823 : std::get<qint64>(pages.value());
        context.connection().queryScalar(QStringLiteral("PRAGMA max_page_count = %1").arg(limit));
        return 0;
    }));
}

// The close first tries the library and the kept file, which takes a while on a busy machine.
QMessageBox* closeAndWaitForTheQuestion(ShownWorkspace& shown)
{
    shown.running.window->close();
    QMessageBox* question = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            question = shown.running.window->findChild<QMessageBox*>(QStringLiteral("unsavedTextBeforeQuitDialog"));
            return question != nullptr && question->isVisible();
        },
        30000);
    return question;
}

TEST(UnsavedTextCloseQuestionTest, TheWindowAsksInItsThemeAndCopyOrCancelKeepItOpen)
{
    ShownWorkspace shown;
    ASSERT_NE(shown.app, nullptr);
    QuilloryApp* app = shown.running.app;
    shown.running.window->setCloseCheck([app] { return app->confirmClose(); });
    app->scope().theme().selectTheme(AppThemeId::neon);
    const AppThemeData neon = AppAppearance::selectedTheme(app->scope().theme(), app->scope().wallpaper());
    ASSERT_TRUE(QTest::qWaitFor([&] { return AppAppearance::themeOf(&shown.app->screen()) == neon; }, 3000));
    ASSERT_TRUE(testing::waitForThemeArrival(&shown.app->screen()));

    ConversationEditorService& editor = shown.app->workspace().editor();
    runToCompletion(editor.tasks().createConversation());
    auto* composer = shown.find<ComposerTextEditor>(QStringLiteral("composerTextEditor"));
    ASSERT_NE(composer, nullptr);
    AppDatabase& library = shown.app->workspace().storage().database();
    letTheLibraryGrow(library, false);
    // Nowhere to keep it either: a file stands where the kept text's folder would be made.
    const QString keptFolder =
        QFileInfo(UnsavedTextStore::defaultFilePathFor(shown.running.libraryPath())).absolutePath();
    QDir(keptFolder).removeRecursively();
    QDir().mkpath(QFileInfo(keptFolder).absolutePath());
    {
        QFile blocker(keptFolder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    composer->setFocus();
    composer->insertPlainText(QString(50'000, QLatin1Char('w')));
    const QString typed = editor.session().composer().text();

    QMessageBox* question = closeAndWaitForTheQuestion(shown);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->text().startsWith(QStringLiteral("Your text could not be saved: ")))
        << question->text().toStdString();
    EXPECT_EQ(question->palette().color(QPalette::Window), neon.scheme.background) << "the dialog takes the theme";
    EXPECT_EQ(question->parentWidget()->window(), shown.running.window.get());
    auto* copy = question->findChild<QPushButton*>(QStringLiteral("unsavedTextCopyButton"));
    ASSERT_NE(copy, nullptr);
    copy->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownWorkspace::toast() == "Your text is on the clipboard."; }, 3000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), typed);
    EXPECT_TRUE(shown.running.window->isVisible()) << "the user pastes it somewhere first";

    question = closeAndWaitForTheQuestion(shown);
    ASSERT_NE(question, nullptr);
    question->findChild<QPushButton*>(QStringLiteral("unsavedTextCancelButton"))->click();
    QTest::qWait(200);
    EXPECT_TRUE(shown.running.window->isVisible());

    // Room again: the close writes the text and goes without a question.
    letTheLibraryGrow(library, true);
    QFile::remove(keptFolder);
    shown.running.window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.running.window->isVisible(); }, 10000));
    EXPECT_FALSE(editor.session().hasUnwrittenText());
}

} // namespace
} // namespace quillory
