#include "app/application_scope.h"
#include "app/quillory_app.h"
#include "app/shown_text_contrast.h"
#include "app/shown_workspace.h"
#include "app/task_rows_writer.h"
#include "app/theme_arrival.h"
#include "app/workspace_scoped_app.h"
#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_contrast.h"
#include "application/services/theme/app_theme_catalog.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/highlighted_text_spans.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_qt_palette.h"
#include "presentation/dialogs/delete_confirmation_dialog.h"
#include "presentation/workspace/sidebar/sidebar_colors.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"
#include "presentation/workspace/workspace_dialogs.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/kept_pictures.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <optional>

namespace quillory {
namespace {

using testing::shownTextContrast;
using testing::ShownWorkspace;
using testing::textContrastWithin;

constexpr auto kTitle = "Release checklist for 2.4";

// The running window with one task in its list, switched between themes and wallpapers as the
// drawer's selectors would.
struct ThemedWindow {
    ThemedWindow()
        : shown(1280)
    {
        if (shown.app == nullptr) {
            return;
        }
        testing::TaskRowsWriter library(*shown.app);
        library.insert(testing::Task{.id = "t1",
                                     .status = "OPEN",
                                     .activity = QDateTime::currentMSecsSinceEpoch() - 3'600'000,
                                     .title = QString::fromLatin1(kTitle)});
        SidebarEntryListModel& model = shown.app->controller().taskList().model();
        ready = QTest::qWaitFor([&] { return model.rowOfConversation("t1") >= 0; }, 10000);
    }

    AppThemeController& themes() const { return shown.running.app->scope().theme(); }
    AppBackgroundImageController& wallpapers() const { return shown.running.app->scope().wallpaper(); }
    QWidget* window() const { return shown.running.window.get(); }
    const AppThemeData& theme() const { return AppAppearance::themeOf(&shown.app->screen()); }

    // Selects the theme and waits until the blend has arrived at it.
    bool show(AppThemeId id)
    {
        themes().selectTheme(id);
        const AppThemeData target = AppAppearance::selectedTheme(themes(), wallpapers());
        return QTest::qWaitFor([&] { return theme() == target; }, 3000) &&
               testing::waitForThemeArrival(&shown.app->screen());
    }

    bool showWallpaper(std::optional<AppBackgroundImageId> id)
    {
        wallpapers().selectImage(id);
        const AppThemeData target = AppAppearance::selectedTheme(themes(), wallpapers());
        return QTest::qWaitFor([&] { return theme() == target; }, 3000) &&
               testing::waitForThemeArrival(&shown.app->screen());
    }

    // Opens the delete confirmation of the task and waits for it.
    DeleteConfirmationDialog* openDeleteConfirmation()
    {
        asking = shown.app->screen().dialogs().confirmTaskDeletion(QString::fromLatin1(kTitle));
        return ShownWorkspace::waitForDialog<DeleteConfirmationDialog>(QStringLiteral("deleteConfirmationDialog"));
    }

    ShownWorkspace shown;
    std::optional<QCoro::Task<bool>> asking;
    bool ready = false;
};

// The colour a highlighted run of the task's tile shows: one of the four fills over the tile at
// rest, hovered or selected.
double highlightedTitleContrast(const QImage& tile, const AppThemeData& theme)
{
    const SidebarColors colors = SidebarColors::fromPalette(AppQtPalette::of(theme));
    for (const bool active : {true, false}) {
        for (const qreal level : {0.0, 0.5, 1.0}) {
            const QColor fill = AppColorMath::compositeOver(
                QColor::fromRgba(HighlightedTextSpans::backgroundColor(active, false)), colors.surfaceAt(level));
            if (const double ratio = textContrastWithin(tile, fill); ratio > 0) {
                return ratio;
            }
        }
    }
    return 0;
}

TEST(ThemeWindowContrastTest, NamedTextsReadInEveryThemeWithAndWithoutWallpaper)
{
    ThemedWindow shown;
    ASSERT_TRUE(shown.ready);
    auto* search = shown.shown.find<QLineEdit>(QStringLiteral("workspaceSidebarSearchField"));
    ASSERT_NE(search, nullptr);
    auto* list = shown.shown.app->findChild<SidebarTaskListView*>();
    ASSERT_NE(list, nullptr);
    SidebarEntryListModel& model = shown.shown.app->controller().taskList().model();
    for (const std::optional<AppBackgroundImageId> wallpaper :
         {std::optional(AppBackgroundImageId::coralFlow), std::optional<AppBackgroundImageId>()}) {
        ASSERT_TRUE(shown.showWallpaper(wallpaper));
        for (const QuilloryThemeDefinition& definition : AppThemeCatalog::all()) {
            SCOPED_TRACE(definition.label.toStdString() + (wallpaper ? " with wallpaper" : " without wallpaper"));
            ASSERT_TRUE(shown.show(definition.id));

            // The search box: its placeholder at rest (its thin small glyphs never reach their full
            // colour in a picture, so the colour it is drawn in is judged on the background shown),
            // then what the user types.
            search->clearFocus();
            EXPECT_GE(AppContrast::ratio(search->palette().color(QPalette::PlaceholderText),
                                         testing::shownBackground(shown.window(), search)),
                      AppContrast::textMinimum)
                << "search placeholder";
            search->setFocus();
            QTest::keyClicks(search, QStringLiteral("zq"));
            EXPECT_GE(shownTextContrast(shown.window(), search), AppContrast::textMinimum) << "typed search text";
            QTest::keyClick(search, Qt::Key_Backspace);
            QTest::keyClick(search, Qt::Key_Backspace);
            search->clearFocus();

            // Quick find over the task list: the typed text and the highlighted words of the title.
            shown.shown.press(Qt::Key_F, Qt::ControlModifier);
            auto* quickFind = shown.shown.find<QLineEdit>(QStringLiteral("workspaceQuickSearchField"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return quickFind != nullptr && quickFind->isVisible(); }, 3000));
            // The bar keeps the last query; the new one replaces it.
            QTest::keyClick(quickFind, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(quickFind, QStringLiteral("checklist"));
            const QModelIndex tile = model.index(model.rowOfConversation("t1"));
            if (testing::picturesToLookAtWanted()) {
                QTest::qWait(500);
                testing::keepPictureToLookAt(*list->viewport(), QStringLiteral("kb_tile.png"), list->visualRect(tile));
                testing::keepPictureToLookAt(*shown.window(), QStringLiteral("kb_window.png"));
            }
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const QRect area = list->visualRect(tile);
                    return highlightedTitleContrast(list->viewport()->grab(area).toImage(), shown.theme()) > 0;
                },
                3000));
            EXPECT_GE(highlightedTitleContrast(list->viewport()->grab(list->visualRect(tile)).toImage(), shown.theme()),
                      AppContrast::textMinimum)
                << "highlighted words";
            EXPECT_GE(shownTextContrast(shown.window(), quickFind), AppContrast::textMinimum) << "quick-find text";
            shown.shown.press(Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !quickFind->isVisible(); }, 3000));

            // A dialog: its title and message on the theme's own window colour.
            DeleteConfirmationDialog* dialog = shown.openDeleteConfirmation();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->palette().color(QPalette::Window), shown.theme().scheme.background);
            EXPECT_GE(shownTextContrast(dialog, dialog->titleLabel()), AppContrast::textMinimum) << "dialog title";
            auto* message = dialog->findChild<QLabel*>(QStringLiteral("deleteConfirmationMessage"));
            EXPECT_GE(shownTextContrast(dialog, message), AppContrast::textMinimum) << "dialog message";
            dialog->reject();
            ASSERT_TRUE(QTest::qWaitFor([&] { return shown.asking->isReady(); }, 3000));
        }
    }
}

// Dialogs and menus are windows of their own: they take the theme shown when they open, and one
// chosen while they are open.
TEST(ThemeWindowContrastTest, DialogsAndMenusFollowTheThemeAlsoWhenItChangesUnderThem)
{
    ThemedWindow shown;
    ASSERT_TRUE(shown.ready);
    ASSERT_TRUE(shown.show(AppThemeId::vibing));
    DeleteConfirmationDialog* dialog = shown.openDeleteConfirmation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->palette().color(QPalette::Window), shown.theme().scheme.background);
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("deleteConfirmationMessage"));
    EXPECT_TRUE(message->text().contains("#9D5D00"));

    ASSERT_TRUE(shown.show(AppThemeId::neon));
    const AppThemeData& neon = shown.theme();
    EXPECT_EQ(dialog->palette().color(QPalette::Window), neon.scheme.background);
    EXPECT_EQ(dialog->palette().color(QPalette::WindowText), neon.scheme.onSurface);
    EXPECT_EQ(message->palette().color(QPalette::WindowText), neon.scheme.onSurface);
    // The name turns to the dark themes' amber, the Delete button to this theme's error colour.
    EXPECT_TRUE(message->text().contains("#FFC857"));
    EXPECT_TRUE(dialog->deleteButton()->styleSheet().contains(
        AppDialog::filledButtonFill(neon.scheme, true).name(QColor::HexArgb)));
    EXPECT_GE(shownTextContrast(dialog, message), AppContrast::textMinimum);
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.asking->isReady(); }, 3000));

    // A stock menu (the search box's own) opened over the window, and then a theme change.
    auto* search = shown.shown.find<QLineEdit>(QStringLiteral("workspaceSidebarSearchField"));
    QMenu* menu = search->createStandardContextMenu();
    menu->popup(search->mapToGlobal(QPoint(4, 4)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_EQ(menu->palette().color(QPalette::Window), neon.scheme.background);
    EXPECT_EQ(menu->palette().color(QPalette::WindowText), neon.scheme.onSurface);
    ASSERT_TRUE(shown.show(AppThemeId::pineaple));
    EXPECT_EQ(menu->palette().color(QPalette::Window), shown.theme().scheme.background);
    menu->close();
    delete menu;
}

// The window with the delete confirmation over it, in a dark and a light theme, as one picture:
// the dialog is a window of its own, laid onto the main window's picture where it stands.
// scripts/screenshots.sh sets QUILLORY_SCREENSHOT_DIR to refresh the README's pictures.
TEST(ThemeWindowContrastTest, GrabsTheWindowWithADialogOpenInADarkAndALightTheme)
{
    ThemedWindow shown;
    ASSERT_TRUE(shown.ready);
    testing::TaskRowsWriter library(*shown.shown.app);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    library.insert(testing::Task{.id = "t2",
                                 .status = "EXECUTING",
                                 .activity = now - 5 * 60'000,
                                 .title = QStringLiteral("Refactor the sync outbox batching")});
    library.insert(testing::Task{
        .id = "t3", .status = "DRAFT", .activity = now - 26 * 3'600'000, .title = QStringLiteral("Onboarding ideas")});
    library.insert(testing::Task{.id = "t4",
                                 .status = "DONE",
                                 .activity = now - 30 * 3'600'000,
                                 .completedAt = now - 30 * 3'600'000,
                                 .title = QStringLiteral("Fix flaky attachment import test")});
    SidebarEntryListModel& model = shown.shown.app->controller().taskList().model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowOfConversation("t4") >= 0; }, 10000));
    shown.shown.app->controller().openConversation("t1");
    ASSERT_TRUE(shown.showWallpaper(AppBackgroundImageId::coralFlow));
    const struct {
        AppThemeId theme;
        const char* file;
    } pictures[] = {{AppThemeId::neon, "workspace-dark-dialog.png"},
                    {AppThemeId::vibing, "workspace-light-dialog.png"}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.file);
        ASSERT_TRUE(shown.show(picture.theme));
        DeleteConfirmationDialog* dialog = shown.openDeleteConfirmation();
        ASSERT_NE(dialog, nullptr);
        QTest::qWait(300);
        QImage image = shown.window()->grab().toImage();
        ASSERT_EQ(image.size(), QSize(1280, 800));
        const QPoint at = dialog->mapToGlobal(QPoint(0, 0)) - shown.window()->mapToGlobal(QPoint(0, 0));
        const QImage face = dialog->grab().toImage();
        // The dialog stands inside the window, in the theme's colours.
        EXPECT_TRUE(QRect(QPoint(0, 0), image.size()).contains(QRect(at, face.size())));
        EXPECT_EQ(face.pixelColor(face.width() / 2, 4), shown.theme().scheme.background);
        {
            QPainter painter(&image);
            painter.drawImage(at, face);
        }
        EXPECT_TRUE(testing::keepReadmePicture(image, QString::fromLatin1(picture.file)));
        dialog->reject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.asking->isReady(); }, 3000));
    }
}

} // namespace
} // namespace quillory
