#include "app/application_scope.h"
#include "app/quillory_app.h"
#include "app/shown_text_contrast.h"
#include "app/shown_workspace.h"
#include "app/task_rows_writer.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
#include "application/notepad/notepad_mode_bridge.h"
#include "application/notepad/notepad_mode_controller.h"
#include "application/notepad/notepad_mode_parts.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_contrast.h"
#include "application/services/theme/app_theme_catalog.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "application/workspace/controls/sidebar_controls_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/notepad/notepad_active_prompt_block.h"
#include "presentation/notepad/notepad_conversation_picker.h"
#include "presentation/notepad/notepad_line_number_gutter.h"
#include "presentation/notepad/notepad_mode_entry_button.h"
#include "presentation/notepad/notepad_mode_screen.h"
#include "presentation/notepad/notepad_project_group.h"
#include "presentation/notepad/notepad_task_list_model.h"
#include "presentation/notepad/notepad_task_list_view.h"
#include "presentation/notepad/notepad_task_tab.h"
#include "presentation/widgets/highlighted_title_label.h"
#include "presentation/widgets/overflow_text_hover_hint.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/run_to_completion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace quillory {
namespace {

using testing::Task;

// The bubble that shows a cut title whole, while one shows.
QLabel* shownHoverBubble()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QStringLiteral("overflowAwareHighlightedTextHoverHint") && top->isVisible()) {
            return static_cast<QLabel*>(top);
        }
    }
    return nullptr;
}

const QString kLongTitle = QStringLiteral("A task title far too long to fit into any one notepad tab at all");

// Notepad at a usual window size over a small library of two projects: a pinned task with a long
// title, a short one, one of the project "Website", and a column of plain tasks, in a light and a
// dark theme. Everything is looked at as drawn: sizes of the views and pixels of their grabs.
class NotepadLooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(shown.app, nullptr);
        shown.running.window->resize(1400, 860);
        website = testing::runToCompletion(
            shown.app->workspace().repositories().projects.createProject(QStringLiteral("Website")));
        testing::TaskRowsWriter library(*shown.app);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        library.insert(
            Task{.id = "long", .status = "OPEN", .activity = now - 60'000, .pinned = true, .title = kLongTitle});
        library.insert(Task{.id = "short", .status = "DRAFT", .activity = now - 120'000, .title = "Notes"});
        library.insert(Task{.id = "web",
                            .status = "EXECUTING",
                            .activity = now - 180'000,
                            .project = website,
                            .title = "Landing page copy"});
        for (int index = 0; index < 40; ++index) {
            library.insert(Task{.id = QStringLiteral("plain%1").arg(index, 2, 10, QLatin1Char('0')),
                                .status = "DRAFT",
                                .activity = now - 3'600'000 - index * 60'000,
                                .title = QStringLiteral("Plain task %1").arg(index)});
        }
        auto* entry = shown.find<QAbstractButton>(QStringLiteral("notepadModeEntryButton"));
        ASSERT_NE(entry, nullptr);
        QTest::mouseClick(entry, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bridge().isNotepadMode() && !bridge().isTransitioning(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen() != nullptr && screen()->isVisible(); }, 5000));
        for (const char* id : {"web", "short", "long"}) {
            ASSERT_TRUE(select(QString::fromLatin1(id)));
        }
    }

    NotepadModeBridge& bridge() const { return shown.app->notepad().bridge(); }
    NotepadModeController& notepad() const { return shown.app->notepad().controller(); }
    ConversationEditorService& editor() const { return shown.app->controller().editor(); }
    NotepadModeScreen* screen() const { return shown.find<NotepadModeScreen>(QStringLiteral("notepadModeScreen")); }
    QWidget* window() const { return shown.running.window.get(); }

    bool select(const QString& id) const
    {
        if (!QTest::qWaitFor([&] { return !screen()->isInteractionBlocked(); }, 10000)) {
            return false;
        }
        screen()->selectConversation(id);
        return QTest::qWaitFor(
            [&] {
                const auto& context = editor().session().context();
                return context && context->conversationId == id && !screen()->isInteractionBlocked();
            },
            10000);
    }

    bool showTheme(AppThemeId id) const
    {
        AppThemeController& themes = shown.running.app->scope().theme();
        themes.selectTheme(id);
        const AppThemeData target = AppAppearance::selectedTheme(themes, shown.running.app->scope().wallpaper());
        const bool arrived =
            QTest::qWaitFor([&] { return AppAppearance::themeOf(&shown.app->screen()) == target; }, 3000);
        QTest::qWait(200);
        return arrived;
    }

    void toLeftBar() const
    {
        if (notepad().state().taskBarPlacement != NotepadTaskBarPlacement::left) {
            notepad().toggleTaskBarPlacement();
        }
    }

    // The view as it shows in the window.
    QImage grab(const QWidget* view, const QRect& part = {}) const
    {
        const QRect inView = part.isNull() ? view->rect() : part;
        return window()->grab(QRect(view->mapTo(window(), inView.topLeft()), inView.size())).toImage();
    }

    bool isPinned(const QString& id) const
    {
        const std::optional<Conversation> stored =
            testing::runToCompletion(shown.app->workspace().repositories().conversations.getById(id));
        return stored && stored->pinned;
    }

    NotepadTaskTab* tab(const QString& id) const
    {
        return shown.find<NotepadTaskTab>(QStringLiteral("notepadHorizontalTask-") + id);
    }

    testing::ShownWorkspace shown{1400};
    QString website;
};

const AppThemeId kThemes[] = {AppThemeId::vibing, AppThemeId::neon};

// Tabs are as wide as their title needs, between 100 and 230 px; a title that is cut shows whole
// in a bubble below its tab after half a second of hovering, and one that fits shows none (no
// tooltip either). The pinned tab carries its 12 px pin, named for screen readers, which unpins it.
TEST_F(NotepadLooksTest, TabsTakeTheirTitlesRoomAndOnlyACutTitleShowsWholeBelowItsTab)
{
    for (const AppThemeId theme : kThemes) {
        SCOPED_TRACE(int(theme));
        ASSERT_TRUE(showTheme(theme));
        NotepadTaskTab* longTab = tab("long");
        NotepadTaskTab* shortTab = tab("short");
        ASSERT_NE(longTab, nullptr);
        ASSERT_NE(shortTab, nullptr);
        EXPECT_EQ(longTab->width(), NotepadTaskTab::kMaxWidth);
        EXPECT_EQ(shortTab->width(), NotepadTaskTab::kMinWidth);
        EXPECT_TRUE(longTab->isTitleElided());
        EXPECT_FALSE(shortTab->isTitleElided());
        EXPECT_EQ(longTab->titleWidth(),
                  NotepadTaskTab::kMaxWidth - NotepadTaskTab::kReservedWidth - NotepadTaskTab::kPinnedReservedWidth);
        EXPECT_TRUE(longTab->toolTip().isEmpty());

        // The slanted outline has rounded top corners: the corner pixel shows what lies behind.
        const QImage longImage = grab(longTab);
        EXPECT_NE(longImage.pixelColor(0, 2), longImage.pixelColor(longTab->width() / 2, 2));
        // The selected tab stands out by its fill.
        EXPECT_NE(grab(longTab).pixelColor(longTab->width() - 30, 20),
                  grab(shortTab).pixelColor(shortTab->width() - 30, 20));

        for (NotepadTaskTab* hovered : {shortTab, longTab}) {
            const QPoint title = hovered->mapToGlobal(QPoint(30, hovered->height() / 2));
            QTest::mouseMove(hovered, QPoint(30, hovered->height() / 2));
            QHoverEvent enter(QEvent::HoverEnter, QPointF(30, 13), QPointF(title), QPointF(-1, -1));
            QCoreApplication::sendEvent(hovered, &enter);
            QTest::qWait(OverflowTextHoverHint::kDelayMs + 150);
            QLabel* bubble = shownHoverBubble();
            if (hovered == shortTab) {
                EXPECT_EQ(bubble, nullptr);
            } else {
                ASSERT_NE(bubble, nullptr);
                EXPECT_EQ(bubble->text(), kLongTitle);
                EXPECT_GE(bubble->geometry().top(), hovered->mapToGlobal(QPoint(0, hovered->height())).y());
            }
            QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(30, 13));
            QCoreApplication::sendEvent(hovered, &leave);
        }

        auto* pin = shown.find<QAbstractButton>(QStringLiteral("notepadUnpinTask-long"));
        ASSERT_NE(pin, nullptr);
        EXPECT_TRUE(pin->isVisible());
        EXPECT_EQ(pin->size(), QSize(12, 12));
        EXPECT_EQ(pin->accessibleName(), QStringLiteral("Unpin conversation"));
        EXPECT_EQ(shown.find<QAbstractButton>(QStringLiteral("notepadUnpinTask-short"))->isVisible(), false);
    }
    QTest::mouseClick(shown.find<QAbstractButton>(QStringLiteral("notepadUnpinTask-long")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isPinned("long"); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab("long")->width() < NotepadTaskTab::kMaxWidth + 1; }, 5000));
}

// The left bar's task rows: a pinned task's 12 px pin (a button of its row for screen readers,
// which unpins it), the priority number while the sidebar shows priority badges, times at 4.5:1
// on the bar, and a cut title whole in a bubble above its row.
TEST_F(NotepadLooksTest, LeftRowsShowThePinThePriorityAndReadableTimesAndACutTitleAboveItsRow)
{
    toLeftBar();
    auto* list = shown.find<NotepadTaskListView>(QStringLiteral("notepadVerticalTaskList"));
    ASSERT_NE(list, nullptr);
    auto& model = static_cast<NotepadTaskListModel&>(*list->model());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible() && model.rowOfTask("long") >= 0; }, 5000));
    // The bar, its "New task" (read without a "+") and the editor beside it have names.
    EXPECT_EQ(shown.find(QStringLiteral("notepadLeftTaskBar"))->accessibleName(), QStringLiteral("Task bar"));
    EXPECT_EQ(shown.find(QStringLiteral("notepadLeftNewTaskButton"))->accessibleName(), QStringLiteral("New task"));
    EXPECT_EQ(shown.find(QStringLiteral("notepadEditorArea"))->accessibleName(), QStringLiteral("Editor"));
    for (const AppThemeId theme : kThemes) {
        SCOPED_TRACE(int(theme));
        ASSERT_TRUE(showTheme(theme));
        const int row = model.rowOfTask("long");
        const NotepadTaskListDelegate::TaskLayout layout = list->taskLayout(row);
        EXPECT_EQ(layout.pin.size(), QSize(12, 12));
        EXPECT_FALSE(layout.priority.isEmpty());
        EXPECT_TRUE(layout.titleElided);
        EXPECT_LE(layout.title.right(), layout.pin.left());
        EXPECT_LT(layout.pin.right(), layout.priority.left());
        const std::vector<AccessibleRowPart> parts = list->accessibleRowParts(row);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].name, QStringLiteral("Unpin conversation"));
        EXPECT_EQ(parts[0].rect, layout.pin);
        EXPECT_TRUE(list->accessibleRowParts(model.rowOfTask("short")).empty());
        // "1m" and the rest of the line under every title read at 4.5:1 on the bar.
        for (const char* id : {"long", "short", "plain00"}) {
            const NotepadTaskListDelegate::TaskLayout task = list->taskLayout(model.rowOfTask(id));
            EXPECT_GE(testing::shownTextContrast(grab(list->viewport(), task.subtitle)), AppContrast::textMinimum)
                << id;
        }

        const QPoint title = layout.titleRoom.center();
        QTest::mouseMove(list->viewport(), title);
        QTest::qWait(OverflowTextHoverHint::kDelayMs + 150);
        QLabel* bubble = shownHoverBubble();
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->text(), kLongTitle);
        EXPECT_LE(bubble->geometry().bottom(), list->viewport()->mapToGlobal(layout.titleRoom.topLeft()).y());
        QTest::mouseMove(list->viewport(), QPoint(2, list->viewport()->height() - 2));
    }

    // Without priority badges in the sidebar the rows show no number and the title has its room.
    const int widthWithPriority = list->taskLayout(model.rowOfTask("short")).titleRoom.width();
    shown.app->controller().sidebarControls().togglePriorityBadges();
    notepad().toggleTaskBarPlacement();
    notepad().toggleTaskBarPlacement();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000));
    EXPECT_TRUE(list->taskLayout(model.rowOfTask("short")).priority.isEmpty());
    EXPECT_GT(list->taskLayout(model.rowOfTask("short")).titleRoom.width(), widthWithPriority);

    // The pin's part does what a click on the pin does.
    list->accessibleRowParts(model.rowOfTask("long"))[0].press();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isPinned("long"); }, 5000));
}

// Bringing the selected task into view centres its tab in the strip, or its row in the left list,
// over a short ease-out rather than at once; a task of a folded group opens the group first.
TEST_F(NotepadLooksTest, RevealingTheSelectedTaskCentresItOverAShortRunInBothBarsAndOpensItsGroup)
{
    for (int index = 0; index < 30; ++index) {
        notepad().openConversation(QStringLiteral("plain%1").arg(index, 2, 10, QLatin1Char('0')));
    }
    ASSERT_TRUE(select("plain00"));
    QTest::qWait(400);
    auto* strip = shown.find<QScrollArea>(QString());
    for (QScrollArea* area : screen()->findChildren<QScrollArea*>()) {
        if (area->widget() != nullptr && area->widget()->objectName() == QStringLiteral("notepadHorizontalTabs")) {
            strip = area;
        }
    }
    ASSERT_NE(strip, nullptr);
    const auto centreOffset = [&](const QWidget* view, const QWidget* item) {
        return item->mapTo(view, QPoint(item->width() / 2, item->height() / 2)) - view->rect().center();
    };
    const int before = strip->horizontalScrollBar()->value();
    ASSERT_TRUE(select("plain15"));
    QTest::qWait(60);
    const int during = strip->horizontalScrollBar()->value();
    QTest::qWait(400);
    EXPECT_NE(during, strip->horizontalScrollBar()->value());
    EXPECT_NE(before, strip->horizontalScrollBar()->value());
    EXPECT_LE(std::abs(centreOffset(strip->viewport(), tab("plain15")).x()), 1);

    // A selection made elsewhere, in a folded group: the group opens and its tab comes into view.
    notepad().toggleProjectGroup(website);
    ASSERT_TRUE(notepad().isProjectGroupCollapsed(website));
    testing::runToCompletion(editor().selectConversation(ConversationId(QStringLiteral("web"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notepad().isProjectGroupCollapsed(website); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab("web") != nullptr && tab("web")->isVisible(); }, 5000));
    QTest::qWait(400);
    EXPECT_TRUE(strip->viewport()->rect().contains(tab("web")->mapTo(strip->viewport(), QPoint(0, 0))));

    toLeftBar();
    auto* list = shown.find<NotepadTaskListView>(QStringLiteral("notepadVerticalTaskList"));
    auto& model = static_cast<NotepadTaskListModel&>(*list->model());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible() && model.rowOfTask("plain30") >= 0; }, 5000));
    ASSERT_TRUE(select("plain00"));
    QTest::qWait(400);
    const int top = list->verticalScrollBar()->value();
    ASSERT_TRUE(select("plain30"));
    QTest::qWait(60);
    const int moving = list->verticalScrollBar()->value();
    QTest::qWait(400);
    EXPECT_NE(moving, list->verticalScrollBar()->value());
    EXPECT_NE(top, list->verticalScrollBar()->value());
    const QRect row = list->visualRect(model.index(model.rowOfTask("plain30")));
    EXPECT_LE(std::abs(row.center().y() - list->viewport()->rect().center().y()), 1);
}

// Find-in-view's matches are drawn in the titles of tabs and rows and in project labels.
TEST_F(NotepadLooksTest, FindInViewMatchesAreDrawnInTitlesAndProjectLabels)
{
    WorkspaceQuickSearchService& quickSearch = shown.app->controller().quickSearch();
    NotepadTaskTab* notes = tab("short");
    ASSERT_NE(notes, nullptr);
    const QImage plainTab = grab(notes);
    quickSearch.open();
    quickSearch.setQueryText(QStringLiteral("Notes"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !quickSearch.entryMatches(WorkspaceQuickSearchService::notepadTaskTitleEntryId("short")).empty();
        },
        5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grab(notes) != plainTab; }, 2000));

    quickSearch.setQueryText(QStringLiteral("Website"));
    auto* label = shown.find<HighlightedTitleLabel>(QStringLiteral("notepadProjectGroupLabel-") + website);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !label->highlights().empty(); }, 5000));

    toLeftBar();
    auto* list = shown.find<NotepadTaskListView>(QStringLiteral("notepadVerticalTaskList"));
    auto& model = static_cast<NotepadTaskListModel&>(*list->model());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible() && model.rowOfTask("short") >= 0; }, 5000));
    quickSearch.setQueryText(QStringLiteral("zzz"));
    QTest::qWait(100);
    const QRect title = list->taskLayout(model.rowOfTask("short")).titleRoom;
    const QImage plainRow = grab(list->viewport(), title);
    quickSearch.setQueryText(QStringLiteral("Notes"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !quickSearch.entryMatches(WorkspaceQuickSearchService::notepadTaskTitleEntryId("short")).empty();
        },
        5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grab(list->viewport(), title) != plainRow; }, 2000));
    quickSearch.close();
}

// The picker's rows: the key of each, the project's name apart from the title, the check in the
// primary colour on the selected task, 6 px above the rows, and no scroll bar while they fit.
TEST_F(NotepadLooksTest, ThePickersRowsShowTheirPartsApartAndAListThatFitsHasNoScrollBar)
{
    for (const AppThemeId theme : kThemes) {
        SCOPED_TRACE(int(theme));
        ASSERT_TRUE(showTheme(theme));
        for (const bool fits : {true, false}) {
            editor().session().setProjectFilter(fits ? std::optional<QString>(website) : std::nullopt);
            notepad().toggleTaskBarPlacement();
            notepad().toggleTaskBarPlacement();
            auto* button = shown.find<QAbstractButton>(QStringLiteral("notepadVisibleTasksButton"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible() && button->isEnabled(); }, 5000));
            QTest::mouseClick(button, Qt::LeftButton);
            QWidget* surface = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return (surface = shown.find(QStringLiteral("notepadConversationPicker"))) && surface->isVisible();
                },
                5000));
            auto* list = surface->findChild<QListWidget*>(QStringLiteral("notepadConversationPickerList"));
            ASSERT_NE(list, nullptr);
            const QScrollArea* scroll = surface->findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), !fits);
            EXPECT_EQ(list->mapTo(scroll->widget(), QPoint(0, 0)).y(), NotepadConversationPicker::kListPadding);
            EXPECT_EQ(list->count(), fits ? 1 : 43);
            for (int row = 0; row < list->count(); ++row) {
                const QListWidgetItem* item = list->item(row);
                EXPECT_EQ(item->data(NotepadConversationPicker::kKeyRole).toString(),
                          NotepadConversationPicker::itemKey(item->data(Qt::UserRole).toString()));
                EXPECT_EQ(list->visualItemRect(item).height(), NotepadConversationPicker::kRowHeight);
            }
            if (fits) {
                // "web" is selected in no editor here: pick it, then its row carries the check.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return editor().session().selectedConversationId() == QStringLiteral("web"); }, 10000));
                ASSERT_TRUE(QTest::qWaitFor([&] { return !screen()->isInteractionBlocked(); }, 10000));
                QTest::mouseClick(button, Qt::LeftButton);
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        return (surface = shown.find(QStringLiteral("notepadConversationPicker"))) &&
                               surface->isVisible();
                    },
                    5000));
                list = surface->findChild<QListWidget*>(QStringLiteral("notepadConversationPickerList"));
                const QRect rowRect = list->visualItemRect(list->item(0));
                const QImage row =
                    grab(list->viewport(), QRect(rowRect.right() - 40, rowRect.top(), 40, rowRect.height()));
                const QColor primary = AppAppearance::themeOf(list).scheme.primary;
                bool checkShown = false;
                for (int y = 0; y < row.height(); ++y) {
                    for (int x = 0; x < row.width(); ++x) {
                        const QColor pixel = row.pixelColor(x, y);
                        checkShown = checkShown || (std::abs(pixel.red() - primary.red()) < 40 &&
                                                    std::abs(pixel.green() - primary.green()) < 40 &&
                                                    std::abs(pixel.blue() - primary.blue()) < 40);
                    }
                }
                EXPECT_TRUE(checkShown);
            }
            QTest::keyClick(surface->parentWidget() != nullptr ? surface->parentWidget() : surface, Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return shown.find(QStringLiteral("notepadConversationPicker")) == nullptr; }, 5000));
        }
    }
}

// The line numbers stay quiet beside the text yet at 3:1 on their block, the current line's band
// included, in every theme.
TEST(NotepadGutterColorsTest, LineNumbersReadAtThreeToOneInEveryTheme)
{
    for (const QuilloryThemeDefinition& definition : AppThemeCatalog::all()) {
        SCOPED_TRACE(definition.label.toStdString());
        const AppThemeData& theme = definition.theme;
        const QColor surface = NotepadActivePromptBlock::surfaceColor(theme);
        const QColor band = AppColorMath::compositeOver(AppColorMath::withOpacity(theme.scheme.primary, 0.10), surface);
        for (const QColor& backdrop : {surface, band}) {
            EXPECT_GE(AppContrast::ratio(NotepadLineNumberGutter::numberColor(theme, backdrop), backdrop),
                      AppContrast::largeTextMinimum);
        }
    }
}

// The entry to notepad mode hangs from the top edge as a small tab with the notepad symbol and its
// label; hovering it fades a tint of the primary colour in over 160 ms and leaving fades it out,
// and while disabled it is drawn faded and takes no click.
TEST(NotepadModeEntryLooksTest, TheEntryTabTakesItsTintWhileHoveredAndFadesWhileDisabled)
{
    testing::ShownWorkspace shown(1400);
    ASSERT_NE(shown.app, nullptr);
    auto* entry = shown.find<NotepadModeEntryButton>(QStringLiteral("notepadModeEntryButton"));
    ASSERT_NE(entry, nullptr);
    QWidget* surface = entry->findChild<QWidget*>(QStringLiteral("notepadModeEntrySurface"));
    ASSERT_NE(surface, nullptr);
    QWidget* window = shown.running.window.get();
    const auto picture = [&] {
        return window->grab(QRect(surface->mapTo(window, QPoint(0, 0)), surface->size())).toImage();
    };
    EXPECT_EQ(entry->y(), 0);
    EXPECT_EQ(entry->height(), NotepadModeEntryButton::kHeight);
    EXPECT_LE(std::abs(entry->geometry().center().x() - window->width() / 2), 1);
    EXPECT_EQ(entry->accessibleName(), QStringLiteral("Enter Notepad mode"));
    const QImage plain = picture();

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), entry->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(entry, &enter);
    // The tint fades in rather than jumping.
    EXPECT_LT(entry->highlight(), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->highlight() == 1.0; }, 2000));
    const QImage hovered = picture();
    EXPECT_NE(hovered, plain);
    // The tint is the primary colour's: the middle of the tab moves towards it.
    const QColor primary = AppAppearance::themeOf(entry).scheme.primary;
    const auto distance = [&](const QColor& color) {
        return std::abs(color.red() - primary.red()) + std::abs(color.green() - primary.green()) +
               std::abs(color.blue() - primary.blue());
    };
    EXPECT_LT(distance(hovered.pixelColor(4, surface->height() / 2)),
              distance(plain.pixelColor(4, surface->height() / 2)));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(entry, &leave);
    EXPECT_GT(entry->highlight(), 0.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->highlight() == 0.0; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture() == plain; }, 2000));

    entry->setEnabled(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture() != plain; }, 2000));
    entry->setEnabled(true);
}

} // namespace
} // namespace quillory
