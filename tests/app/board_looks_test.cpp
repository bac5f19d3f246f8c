#include "app/application_scope.h"
#include "app/quillory_app.h"
#include "app/shown_text_contrast.h"
#include "app/shown_workspace.h"
#include "app/task_rows_writer.h"
#include "app/theme_arrival.h"
#include "app/workspace_scoped_app.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/theme/app_theme_data.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/dialog_status.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/kanban/conversation_kanban_board.h"
#include "presentation/kanban/kanban_status_filter_picker.h"
#include "presentation/kanban/kanban_toolbar.h"
#include "presentation/kanban/kanban_toolbar_menu_button.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/workspace/controls/conversation_status_filter_menu.h"
#include "support/run_to_completion.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quillory {
namespace {

using testing::Task;

// The board shown in the real window on a project with a long name, so that the project face
// and the summary line have more text than room at some widths.
struct BoardLooksWindow {
    static inline const QString kProjectName = QStringLiteral("Alpha launch plans for the spring release");

    BoardLooksWindow()
        : shown(1400)
    {
        if (shown.app == nullptr) {
            return;
        }
        testing::TaskRowsWriter library(*shown.app);
        library.sql(QStringLiteral("INSERT INTO projects (id, name, normalized_name, is_default_no_project,"
                                   " created_at, updated_at) VALUES ('alpha', '%1', 'alpha', 0, 1, 1)")
                        .arg(kProjectName));
        for (int n = 0; n < 6; ++n) {
            library.insert(Task{.id = QStringLiteral("a%1").arg(n),
                                .status = n % 2 ? "OPEN" : "DRAFT",
                                .activity = 1000 + n,
                                .project = "alpha"});
        }
        testing::runToCompletion(shown.app->controller().selectProject(QStringLiteral("alpha")));
        shown.app->controller().openKanbanBoard();
        board = shown.find<ConversationKanbanBoard>(QStringLiteral("workspaceKanbanBoard"));
        ready = QTest::qWaitFor(
            [&] {
                return board != nullptr && board->isVisible() &&
                       board->body() == ConversationKanbanBoardBody::columns &&
                       board->toolbar()->projectPicker() != nullptr;
            },
            20000);
    }

    bool show(AppThemeId id)
    {
        AppThemeController& themes = shown.running.app->scope().theme();
        themes.selectTheme(id);
        const AppThemeData target = AppAppearance::selectedTheme(themes, shown.running.app->scope().wallpaper());
        return QTest::qWaitFor([&] { return AppAppearance::themeOf(board) == target; }, 3000) &&
               testing::waitForThemeArrival(board);
    }

    void resize(int width)
    {
        shown.running.window->resize(width, 800);
        QTest::qWait(200);
    }

    // The view where the user sees it, as the window draws it.
    QImage picture(const QWidget* view, const QRect& part = {}) const
    {
        QWidget* window = shown.running.window.get();
        const QRect inView = part.isNull() ? view->rect() : part;
        return window->grab(QRect(view->mapTo(window, inView.topLeft()), inView.size())).toImage();
    }

    template <typename T = QWidget> T* inToolbar(const char* key) const
    {
        return board->toolbar()->findChild<T*>(QString::fromLatin1(key));
    }

    testing::ShownWorkspace shown;
    ConversationKanbanBoard* board = nullptr;
    bool ready = false;
};

QRect boxInToolbar(const QWidget* ancestor, const QWidget* view)
{
    return {view->mapTo(ancestor, QPoint(0, 0)), view->size()};
}

// How far, at most, a pixel of the picture lies from the blends of its background towards `ink`
// (a symbol drawn in that colour, antialiased), and how many pixels are drawn at all.
struct SymbolInkReading {
    double farthest = 0;
    int drawn = 0;
};

SymbolInkReading readSymbolInk(const QImage& picture, const QColor& ink)
{
    const QColor background = testing::shownBackground(picture);
    const double from[3] = {background.redF(), background.greenF(), background.blueF()};
    const double to[3] = {ink.redF(), ink.greenF(), ink.blueF()};
    double span = 0;
    for (int c = 0; c < 3; ++c) {
        span += (to[c] - from[c]) * (to[c] - from[c]);
    }
    SymbolInkReading reading;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            const double at[3] = {pixel.redF(), pixel.greenF(), pixel.blueF()};
            double along = 0;
            for (int c = 0; c < 3; ++c) {
                along += (at[c] - from[c]) * (to[c] - from[c]);
            }
            const double t = span > 0 ? std::clamp(along / span, 0.0, 1.0) : 0.0;
            double distance = 0;
            for (int c = 0; c < 3; ++c) {
                const double off = at[c] - (from[c] + t * (to[c] - from[c]));
                distance += off * off;
            }
            reading.farthest = std::max(reading.farthest, std::sqrt(distance) * 255);
            if (pixel.rgb() != background.rgb()) {
                ++reading.drawn;
            }
        }
    }
    return reading;
}

// At every width a user meets, in a light and a dark theme: the toolbar switches its layout by
// the width inside its panel, keeps its controls on one row beside or below the title without an
// empty band, shows the status and project faces' labels whole (a long project name cut with an
// ellipsis at the face's widest) and ends the summary line in an ellipsis where it runs out.
TEST(BoardLooksTest, TheToolbarFitsItsControlsAndTextsAtEveryWindowWidthInBothThemes)
{
    BoardLooksWindow window;
    ASSERT_NE(window.shown.app, nullptr);
    ASSERT_TRUE(window.ready);
    for (const AppThemeId theme : {AppThemeId::vibing, AppThemeId::neon}) {
        ASSERT_TRUE(window.show(theme));
        for (const int width : {1000, 1180, 1200, 1232, 1440, 1920}) {
            SCOPED_TRACE(width);
            window.resize(width);
            KanbanToolbar* toolbar = window.board->toolbar();
            const int inner = toolbar->width() - 2 * KanbanToolbar::kPadding;
            EXPECT_EQ(toolbar->isWideLayout(), inner >= KanbanToolbar::kWideMinWidth);
            EXPECT_EQ(window.inToolbar("workspaceKanbanSearchField")->width(), KanbanToolbar::searchFieldWidth(inner));

            const QRect title = boxInToolbar(toolbar, window.inToolbar("workspaceKanbanTitle"));
            const QRect summary = boxInToolbar(toolbar, window.inToolbar("workspaceKanbanSummary"));
            const QRect columns = boxInToolbar(toolbar, window.inToolbar("workspaceKanbanGroupingMode-status"));
            const QRect project = boxInToolbar(toolbar, window.inToolbar("workspaceKanbanProjectPicker"));
            EXPECT_EQ(project.center().y(), columns.center().y()) << "the controls wrapped";
            EXPECT_LE(project.right(), toolbar->width() - KanbanToolbar::kPadding);
            if (toolbar->isWideLayout()) {
                EXPECT_LT(title.right(), columns.left());
            } else {
                EXPECT_GT(columns.top(), summary.bottom());
            }
            // Nothing but the panel's padding below the lowest of its contents.
            const int lowest = std::max(summary.bottom(), project.bottom());
            EXPECT_LE(toolbar->height() - 1 - lowest, 12 + 1);

            for (const char* key : {"workspaceKanbanStatusFilter", "workspaceKanbanProjectPicker"}) {
                const auto* face = window.inToolbar<KanbanToolbarMenuButton>(key);
                if (face->text() == BoardLooksWindow::kProjectName && face->width() < face->sizeHint().width()) {
                    EXPECT_TRUE(face->shownText().endsWith(QChar(0x2026))) << key;
                    EXPECT_TRUE(face->shownText().startsWith(QStringLiteral("Alpha launch"))) << key;
                } else {
                    EXPECT_EQ(face->shownText(), face->text()) << key;
                }
            }
            const auto* line = window.inToolbar<ElidedLabel>("workspaceKanbanSummary");
            EXPECT_EQ(line->text(), QStringLiteral("6 tasks · ") + BoardLooksWindow::kProjectName);
            const QString shown = line->shownText();
            EXPECT_TRUE(shown == line->text() || shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->width());
        }
    }
}

// The toolbar's symbols are drawn in the theme's colours: Back's arrow and Clear search's cross
// in the buttons' text colour, the search field's lens in its hint colour (a picture, not a
// button), and the all-statuses glyph as three dots in the DRAFT, OPEN and DONE colours.
TEST(BoardLooksTest, TheToolbarsSymbolsAreDrawnInTheThemesColours)
{
    BoardLooksWindow window;
    ASSERT_NE(window.shown.app, nullptr);
    ASSERT_TRUE(window.ready);
    window.resize(1440);
    for (const AppThemeId theme : {AppThemeId::vibing, AppThemeId::neon}) {
        ASSERT_TRUE(window.show(theme));
        QTest::keyClicks(window.board->toolbar()->searchField(), QStringLiteral("a"));
        QTest::qWait(100);
        const auto* back = window.inToolbar<QToolButton>("workspaceKanbanBackButton");
        const auto* clear = window.inToolbar<QPushButton>("workspaceKanbanClearSearchButton");
        const auto* field = window.inToolbar<QWidget>("workspaceKanbanSearchField");
        ASSERT_TRUE(clear->isVisible());
        const int symbol = KanbanToolbar::kSymbolSize;
        struct Symbol {
            const char* what;
            const QWidget* view;
            QRect box;
            QColor ink;
        };
        const QRect backIcon(4, (back->height() - symbol) / 2, symbol + 2, symbol);
        const QRect clearIcon(2, (clear->height() - symbol) / 2, clear->height() - 4, symbol);
        const QRect lens(8, (field->height() - 20) / 2, 20, 20);
        for (const Symbol& s : {Symbol{"back", back, backIcon, back->palette().color(QPalette::ButtonText)},
                                Symbol{"clear", clear, clearIcon, clear->palette().color(QPalette::ButtonText)},
                                Symbol{"lens", field, lens, field->palette().color(QPalette::PlaceholderText)}}) {
            const SymbolInkReading ink = readSymbolInk(window.picture(s.view, s.box), s.ink);
            EXPECT_GT(ink.drawn, 12) << s.what;
            EXPECT_LT(ink.farthest, 40) << s.what;
        }
        // No control of the field's own besides its clear button.
        for (const QToolButton* inside : field->findChildren<QToolButton*>()) {
            EXPECT_FALSE(inside->accessibleName().isEmpty() && inside->text().isEmpty()) << "an unnamed button";
        }
        window.board->toolbar()->searchField()->clear();

        // The glyph's three dots, left to right, each centre in its status's colour.
        const auto* face = window.inToolbar<KanbanToolbarMenuButton>("workspaceKanbanStatusFilter");
        const QImage glyph = window.picture(face, QRect(12, face->height() / 2 - 8, 16, 16));
        const StatusColorResolver colors = AppAppearance::statusColorsOf(face);
        const auto near = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 30;
        };
        const qreal scale = glyph.devicePixelRatio();
        for (const auto& [x, status] :
             {std::pair{1, DialogStatus::draft}, std::pair{7, DialogStatus::open}, std::pair{14, DialogStatus::done}}) {
            const QColor pixel = glyph.pixelColor(int(x * scale), int(8 * scale));
            EXPECT_TRUE(near(pixel, colors.resolve(status).accent))
                << status.toStdString() << " " << pixel.name().toStdString();
        }
    }

    // The status menu holds its options and rows whole, with no scroll bar beside them.
    auto* face = window.inToolbar<KanbanToolbarMenuButton>("workspaceKanbanStatusFilter");
    QTest::mouseClick(face, Qt::LeftButton);
    KanbanStatusFilterPicker* picker = window.board->toolbar()->statusFilterPicker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isMenuOpen() && picker->menu() != nullptr; }, 3000));
    AnchoredDropdownSurface* surface = AnchoredDropdownSurface::of(picker->menu());
    ASSERT_NE(surface, nullptr);
    QTest::qWait(50);
    EXPECT_FALSE(surface->scrollArea()->verticalScrollBar()->isVisible());
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused != nullptr ? focused : static_cast<QWidget*>(surface), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !picker->isMenuOpen(); }, 3000));
}

// The empty states carry their symbols in the theme's hint colour: the board of an empty library
// its board, an empty column its inbox above "No executing tasks".
TEST(BoardLooksTest, TheEmptyBoardAndAnEmptyColumnShowTheirSymbols)
{
    {
        BoardLooksWindow window;
        ASSERT_NE(window.shown.app, nullptr);
        ASSERT_TRUE(window.ready);
        auto* inbox = window.shown.find<QWidget>(QStringLiteral("kanbanColumnEmptyIcon-EXECUTING"));
        ASSERT_NE(inbox, nullptr);
        EXPECT_TRUE(inbox->isVisible());
        EXPECT_FALSE(window.shown.find<QWidget>(QStringLiteral("kanbanColumnEmptyIcon-OPEN"))->isVisible());
        const SymbolInkReading ink =
            readSymbolInk(window.picture(inbox), inbox->palette().color(QPalette::PlaceholderText));
        EXPECT_GT(ink.drawn, 30);
        EXPECT_LT(ink.farthest, 40);
    }
    testing::ShownWorkspace shown(1400);
    ASSERT_NE(shown.app, nullptr);
    shown.app->controller().openKanbanBoard();
    auto* board = shown.find<ConversationKanbanBoard>(QStringLiteral("workspaceKanbanBoard"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return board != nullptr && board->body() == ConversationKanbanBoardBody::empty; },
                                20000));
    auto* symbol = shown.find<QWidget>(QStringLiteral("workspaceKanbanEmptyIcon"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return symbol->isVisible(); }, 5000));
    const QImage picture =
        shown.running.window->grab(QRect(symbol->mapTo(shown.running.window.get(), QPoint(0, 0)), symbol->size()))
            .toImage();
    const SymbolInkReading ink = readSymbolInk(picture, symbol->palette().color(QPalette::PlaceholderText));
    EXPECT_GT(ink.drawn, 30);
    EXPECT_LT(ink.farthest, 40);
}

} // namespace
} // namespace quillory
