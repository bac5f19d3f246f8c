/*
 * Drives a running workspace window with key presses, mouse moves and clicks, and checks what the
 * sidebar search, the tag sheet and the search field show in answer. A fixture opens the
 * application, writes a small library straight into its database and gives the tests short ways to
 * reach controllers and widgets. A typical test types into the field, waits for the delayed search
 * to settle, and then reads result rows, focus, painted pixels or stored values. Many effects
 * arrive later through the event loop, so those checks poll with a time limit, while an unpolled
 * check right after an action requires the effect at once.
 */
#include "app/running_app.h"
#include "app/storage_scope.h"
#include "app/task_rows_writer.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/search/sidebar_search_results_controller.h"
#include "application/search/tag_search_sheet_controller.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/search/workspace_search_service.h"
#include "application/workspace/controls/sidebar_controls_controller.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/sidebar_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "infrastructure/repositories/search_repository.h"
#include "presentation/shared/accessibility/accessible_traits.h"
#include "presentation/shared/row_hover_fade.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/controls/workspace_full_text_search_field.h"
#include "presentation/workspace/search/tag_search_sheet.h"
#include "presentation/workspace/sidebar/sidebar_search_results_list.h"
#include "presentation/workspace/sidebar/sidebar_search_results_section.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"
#include "presentation/workspace/sidebar/workspace_sidebar.h"
#include "support/kept_pictures.h"
#include "support/run_to_completion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace quillory {
namespace {

using testing::RunningApp;

// The library the searches run over, written straight into its tables and indexed as the
// editor's upkeep would.
class SearchLibrary {
public:
    explicit SearchLibrary(WorkspaceScopedApp& app)
        : app_(app)
        , rows_(app)
    {
    }

    void task(const QString& id, const QString& title, const QString& status, qint64 activity = 1000)
    {
        // Task rows go through the shared rows writer and not through write() below, which serves
        // the tables this class fills itself.
        rows_.insert({.id = id, .status = status, .activity = activity, .title = title});
    }

    // Stores one open prompt whose body serves both as the draft the composer shows and as the
    // text the search reads. The sort order is fixed at 1, which suits a task given a single
    // prompt this way.
    void prompt(const QString& id, const QString& taskId, const QString& body)
    {
        write([=](WriteContext& context) {
            context.connection().execute(
                QStringLiteral("INSERT INTO dialogs (id, conversation_id, status, current_version_number, draft_text, "
                               "plain_text_search_body, sort_order, created_at, updated_at) "
                               "VALUES (?, ?, 'OPEN', 0, ?, ?, 1, 1000, 1000)"),
                {SqlValue(id), SqlValue(taskId), SqlValue(body), SqlValue(body)});
            // The raw insert does not go through the editor, so the index entry is made here, in
            // the same write as the row it describes.
            SearchRepository::syncDialogIndex(context, id);
        });
    }

    // Gives an existing prompt a tag, creating the tag on first use. The prompt is indexed again
    // afterwards, since its tags have changed.
    void tag(const QString& promptId, const QString& tagId, const QString& name)
    {
        write([=](WriteContext& context) {
            // The same tag may be put on several prompts, as "urgent" is on d1 and d3, so a second
            // insert of the tag row has to be ignored and not fail.
            context.connection().execute(
                QStringLiteral("INSERT OR IGNORE INTO tags (id, name, normalized_name, created_at, updated_at) "
                               "VALUES (?, ?, ?, 0, 0)"),
                {SqlValue(tagId), SqlValue(name), SqlValue(name.toLower())});
            context.connection().execute(
                QStringLiteral("INSERT INTO dialog_tags (dialog_id, tag_id, created_at) VALUES (?, ?, 0)"),
                {SqlValue(promptId), SqlValue(tagId)});
            SearchRepository::syncDialogIndex(context, promptId);
        });
    }

    // `count` prompts of one task in one write, each holding `word`.
    void prompts(const QString& taskId, int count, const QString& word)
    {
        write([=](WriteContext& context) {
            for (int index = 0; index < count; ++index) {
                // The ids are derived from the task: for "t3" and a count of 2500 they run from
                // "t3-0" to "t3-2499".
                const QString id = QStringLiteral("%1-%2").arg(taskId).arg(index);
                const QString body =
                    QStringLiteral("step %1: %2 %3").arg(index).arg(word, index % 2 ? "it" : "the app");
                context.connection().execute(
                    QStringLiteral("INSERT INTO dialogs (id, conversation_id, status, current_version_number, "
                                   "draft_text, plain_text_search_body, sort_order, created_at, updated_at) "
                                   "VALUES (?, ?, 'OPEN', 0, ?, ?, ?, 1000, 1000)"),
                    {SqlValue(id), SqlValue(taskId), SqlValue(body), SqlValue(body), SqlValue(qint64{index + 2})});
                SearchRepository::syncDialogIndex(context, id);
            }
        });
    }

    // Leaves the usage count out of the insert, so a new snippet starts from the column's default,
    // which the insertion test expects to be 0.
    void snippet(const QString& id, const QString& title, const QString& content)
    {
        write([=](WriteContext& context) {
            context.connection().execute(QStringLiteral("INSERT INTO snippets (id, title, content, created_at, "
                                                        "updated_at) VALUES (?, ?, ?, 1000, 1000)"),
                                         {SqlValue(id), SqlValue(title), SqlValue(content)});
            SearchRepository::syncSnippetIndex(context, id);
        });
    }

    // Reads the count from the database itself, blocking until the read is done. A missing row or
    // a value that is no integer gives -1, so neither can be mistaken for an unused snippet with
    // 0.
    qint64 usageCount(const QString& snippetId)
    {
        return testing::runToCompletion(
            app_.workspace().storage().database().read<qint64>([snippetId](SqliteConnection& connection) {
                const std::optional<SqlValue> value = connection.queryScalar(
                    QStringLiteral("SELECT usage_count FROM snippets WHERE id = ?"), {SqlValue(snippetId)});
                return value && std::holds_alternative<qint64>(*value) ? std::get<qint64>(*value) : -1;
            }));
    }

private:
    // Runs one change as a single database write and returns after it has completed. That blocking
    // is what lets the inner lambda hold `change` by reference.
    void write(std::function<void(WriteContext&)> change)
    {
        testing::runToCompletion(app_.workspace().storage().database().write<void>([&](WriteContext& context) {
            change(context);
            // All five tables are reported as changed whichever of them the change touched, so
            // callers need not say what they wrote. A new helper that writes to another table must
            // add its name here.
            for (const char* table : {"conversations", "dialogs", "tags", "dialog_tags", "snippets"}) {
                context.noteChange(QString::fromLatin1(table), TableChangeKind::update);
            }
        }));
    }

    // A plain reference, so the library must not be used after the application's workspace is
    // gone.
    WorkspaceScopedApp& app_;
    testing::TaskRowsWriter rows_;
};

// The window with a library of three tasks: two about deploying (one open, one done) and one
// about something else, and a snippet about deploying.
struct Shown {
    // Fills the library only when a workspace came up. Otherwise the pointers stay null and the
    // library empty, so a test has to assert on `section` or `app` before it calls the helpers.
    Shown()
    {
        // A width of 1280 gives the sidebar's search field its desktop layout; at 800 it changes
        // to the standard one, as the last test shows.
        running.window->resize(1280, 800);
        app = running.shownWorkspace();
        if (app == nullptr) {
            return;
        }
        sidebar = app->findChild<WorkspaceSidebar*>(QStringLiteral("sidebar-pane"));
        section = app->findChild<SidebarSearchResultsSection*>(QStringLiteral("workspaceSidebarSearchResults"));
        library.emplace(*app);
        // "deploy" occurs in the prompts of t1 and t2 and in the snippet, but not in t3. A search
        // for it therefore finds two prompts and one snippet, the numbers the tests count on.
        library->task("t1", "Release train", "OPEN", 3000);
        library->prompt("d1", "t1", "deploy the web app");
        library->task("t2", "Old rollout", "DONE", 2000);
        library->prompt("d2", "t2", "deploy it again");
        library->task("t3", "Groceries", "OPEN", 1000);
        library->prompt("d3", "t3", "buy apples");
        library->snippet("s1", "Deploy script", "make deploy");
        (void)QTest::qWaitFor([&] { return screen().taskList().model().rowCount() >= 3; }, 10000);
    }

    // The accessors from here on dereference without checking, so they are valid only once the
    // test has asserted that the window came up.
    WorkspaceScreenController& screen() { return app->controller(); }
    WorkspaceSearchService& search() { return app->workspace().search(); }
    SidebarSearchResultsController& results() { return *screen().searchResults(); }
    SidebarSearchResultsList* list() { return section->list(); }
    QLineEdit* field() { return app->findChild<QLineEdit*>(QStringLiteral("workspaceSidebarSearchField")); }
    QWidget* listArea() { return sidebar->listView()->parentWidget(); }

    // Types at the field's cursor and does not empty it first. To replace a query the caller
    // selects all beforehand; otherwise "x" after three spaces makes "   x".
    void type(const QString& text)
    {
        field()->setFocus();
        QTest::keyClicks(field(), text);
    }
    // Clears through the Escape key and not by setting the text, so the field's own key handling
    // is exercised too.
    void clear()
    {
        field()->setFocus();
        QTest::keyClick(field(), Qt::Key_Escape);
    }
    // Waits for the search of the current query to settle and be shown.
    bool settled()
    {
        return QTest::qWaitFor(
            [&] {
                // The service finishing and the sidebar's controller leaving its searching state
                // are separate conditions. Reading rows after the first alone could still meet
                // content from before the result was taken over.
                return search().hasSearched() && !search().isSearching() &&
                       results().content().state != SidebarSearchResultsContent::State::searching;
            },
            10000);
    }
    // Collects the display text of all model rows from top to bottom, headers included, so the
    // order of the groups can be compared along with the hits.
    QStringList rows()
    {
        QStringList texts;
        for (int row = 0; row < results().model().rowCount(); ++row) {
            texts << results().model().index(row).data().toString();
        }
        return texts;
    }
    // Clicks the middle of the tile in viewport coordinates. Nothing is scrolled first, so the row
    // has to be in view already.
    void clickRow(int row)
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, list()->entryRect(row).center());
    }
    // Finds a row by the id of its hit, which spares the tests from relying on positions. They
    // treat a negative row as not listed.
    int rowOf(const QString& revealId) { return results().model().rowOfRevealId(revealId); }

    RunningApp running;
    WorkspaceScopedApp* app = nullptr;
    WorkspaceSidebar* sidebar = nullptr;
    SidebarSearchResultsSection* section = nullptr;
    // Optional because it needs the workspace, which exists only after the constructor has asked
    // for it. Declared after `running`, it is also destroyed before it.
    std::optional<SearchLibrary> library;
};

TEST(WorkspaceSearchResultsTest, TypingAQueryShowsTheOrganisedHitsThenTheSnippetsOrWhatStandsInForThem)
{
    Shown shown;
    ASSERT_NE(shown.section, nullptr);
    // The results section and the task list share one stack, so the stack's current widget tells
    // which of them the sidebar shows.
    auto* stack = qobject_cast<QStackedWidget*>(shown.section->parentWidget());
    ASSERT_NE(stack, nullptr);

    QElapsedTimer clock;
    // Started before the first key, so the measured time includes the whole pause after the last
    // one and the lower bound below cannot fail through slow typing.
    clock.start();
    shown.type("deploy");
    // The search waits for the typing to pause.
    EXPECT_EQ(stack->currentWidget(), shown.section);
    // The section has already replaced the list, yet it has no rows until the delayed search has
    // run.
    EXPECT_TRUE(shown.results().model().rowCount() == 0);
    ASSERT_TRUE(shown.settled());
    EXPECT_GE(clock.elapsed(), WorkspaceSearchService::kDebounceMs);
    ASSERT_TRUE(shown.section->list()->isVisible());
    // Headers are rows of the model and carry the counts. The groceries task is absent because
    // nothing in it holds the word.
    EXPECT_EQ(shown.rows(),
              (QStringList{"Tasks 2 found", "Release train", "Old rollout", "Snippets 1 found", "Deploy script"}));
    testing::keepPictureToLookAt(*shown.sidebar, QStringLiteral("quillory_sidebar_results.png"));

    // Selecting all makes the typed word replace "deploy" and not extend it.
    shown.field()->selectAll();
    shown.type("zebra");
    // Waits for the message itself, which can come only from the new query, as "deploy" had hits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.section->message() == "No matches"; }, 10000));

    // In regular-expression mode an open bracket is no expression.
    shown.app->findChild<QToolButton*>(QStringLiteral("workspaceSearchRegexButton"))->click();
    ASSERT_TRUE(shown.search().isRegexMode());
    shown.field()->selectAll();
    shown.type("(");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.section->message() == "Invalid regular expression"; }, 10000));
}

// A tile under the pointer eases into its hovered look over 180 ms and the tile it left eases
// back, each from where it was: no tile flicks on or off.
// Thousands of hits: the first screenful appears with its previews, the others' previews are
// read as the list shows them, and only a bounded number are kept.
TEST(WorkspaceSearchResultsTest, AQueryWithThousandsOfHitsShowsItsFirstScreenfulWholeAndReadsTheRestAsItScrolls)
{
    // The small library plus 2500 prompts in one task makes far more hits than the preview window
    // may hold.
    Shown shown;
    ASSERT_NE(shown.section, nullptr);
    constexpr int kPrompts = 2'500;
    shown.library->prompts("t3", kPrompts, "deploy");
    shown.type("deploy");
    ASSERT_TRUE(shown.settled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.list()->isVisible(); }, 2000));
    SidebarSearchResultsModel& model = shown.results().model();
    // The header, every hit and the snippet's header and tile.
    ASSERT_EQ(model.rowCount(), 1 + kPrompts + 2 + 2);
    // Row 0 is the header and has no preview, so the first screenful of tiles starts at row 1.
    for (int row = 1; row <= SidebarSearchResultsController::kFirstScreenTiles; ++row) {
        EXPECT_NE(model.previewAt(row), nullptr) << row;
    }
    EXPECT_TRUE(model.markedPreviewAt(1).contains(QStringLiteral("<mark>")));
    // The last two rows belong to the snippet. Of 2505 rows, numbered 0 to 2504, the last prompt
    // hit is therefore row 2502.
    const int last = model.rowCount() - 3;
    // Confirms that the row stands for a hit. On a header the missing preview checked next would
    // prove nothing.
    ASSERT_GE(model.resultIndexAt(last), 0);
    EXPECT_EQ(model.previewAt(last), nullptr);

    // The end of the list: its previews come once it is shown there.
    shown.list()->setScrollOffset(shown.list()->maximumScrollOffset());
    // Paints at once, so the list has shown its end before the wait for the previews begins.
    shown.list()->viewport()->repaint();
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.previewAt(last) != nullptr; }, 10000));
    EXPECT_LE(shown.results().previews().heldCount(), SearchResultPreviewWindow::kCapacity);
    // Its rows are measured with them: the last tile is where the end of the range is.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.list()->extents().estimatedCount() == 0; }, 10000));
    // Heights that are still estimated could put the end of the list in the wrong place, so the
    // position is checked only after no estimates are left.
    EXPECT_LE(shown.list()->rowRect(model.rowCount() - 1).bottom(), shown.list()->viewport()->height());

    // Cleared, nothing keeps the hits: they go on the thread pool.
    const std::weak_ptr<const std::vector<DialogSearchResult>> hits = model.content().tasks.results;
    ASSERT_FALSE(hits.expired());
    shown.clear();
    // The rows and previews have to be gone as soon as the key is handled; only the release of the
    // hits themselves may take longer.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(shown.results().previews().heldCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hits.expired(); }, 5000));
}

TEST(WorkspaceSearchResultsTest, AHitTileEasesIntoItsHoveredLookAndBackOut)
{
    Shown shown;
    ASSERT_NE(shown.section, nullptr);
    shown.type("deploy");
    ASSERT_TRUE(shown.settled());
    SidebarSearchResultsList* list = shown.list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    // The fade keeps a level per row from 0.0, at rest, to 1.0, fully hovered, so the easing can
    // be checked without comparing pixels.
    const RowHoverFade& fade = list->hoverFade();
    const int first = shown.rowOf("workspace-search-dialog:dialog:d1");
    const int second = shown.rowOf("workspace-search-dialog:dialog:d2");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);

    // Timers never fire early: a level that took less than the duration to arrive was not eased.
    QElapsedTimer clock;
    // Started before the pointer moves, so the time measured is never shorter than the fade
    // itself.
    clock.start();
    QTest::mouseMove(list->viewport(), list->entryRect(first).center());
    // Read before the event loop runs again. A tile that jumped straight to its hovered look would
    // already be at 1.0.
    EXPECT_LT(fade.level(first), 1.0) << "not at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fade.level(first) >= 1.0; }, 2000));
    // The 20 ms are slack for timer and clock granularity. Only a lower bound is checked, so a
    // slow machine cannot fail it.
    EXPECT_GE(clock.elapsed(), RowHoverFade::kDurationMs - 20);

    // One move starts two fades, the first tile's out and the second tile's in, and both are
    // followed from this moment.
    clock.restart();
    QTest::mouseMove(list->viewport(), list->entryRect(second).center());
    EXPECT_GT(fade.level(first), 0.0) << "the tile left fades out";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fade.level(first) == 0.0; }, 2000));
    EXPECT_GE(clock.elapsed(), RowHoverFade::kDurationMs - 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fade.level(second) >= 1.0; }, 2000));

    // The pointer goes to the search field, outside the list, so no other tile takes over the
    // hover.
    QTest::mouseMove(shown.field());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fade.level(second) == 0.0; }, 2000)) << "leaving the list";
}

TEST(WorkspaceSearchResultsTest, ClearingTheQueryBringsBackTheListWithItsGroupingAndFilter)
{
    Shown shown;
    ASSERT_NE(shown.section, nullptr);
    auto* stack = qobject_cast<QStackedWidget*>(shown.section->parentWidget());
    // The filter is set before the search and would hide the open task t1, so finding d1 later
    // shows that the search does not apply it.
    shown.screen().sidebarControls().setStatusFilter(ConversationStatusFilter::selected({QStringLiteral("DONE")}));
    // Remembered and not assumed, so the test holds whichever grouping is the default.
    const bool statusGrouping = shown.screen().sidebarControls().isStatusGroupingEnabled();

    shown.type("deploy");
    ASSERT_TRUE(shown.settled());
    // Every status during the search: the open task's hit is listed as well as the done one's.
    EXPECT_TRUE(shown.search().conversationStatusFilter().areAllSelected());
    EXPECT_GE(shown.rowOf("workspace-search-dialog:dialog:d1"), 0);
    EXPECT_GE(shown.rowOf("workspace-search-dialog:dialog:d2"), 0);

    shown.clear();
    // Checked without waiting: the list has to be back as soon as Escape is handled, with no pause
    // like the one before a search.
    EXPECT_EQ(stack->currentWidget(), shown.sidebar->listView());
    // The service goes back to the sidebar's own filter, where it had all statuses selected during
    // the search.
    EXPECT_EQ(shown.search().conversationStatusFilter().statuses(), (QStringList{"DONE"}));
    EXPECT_EQ(shown.screen().sidebarControls().isStatusGroupingEnabled(), statusGrouping);
    EXPECT_EQ(shown.results().model().rowCount(), 0);
}

TEST(WorkspaceSearchResultsTest, ChoosingAPromptHitOpensItsTaskOnThatPromptWithTheComposerFocused)
{
    Shown shown;
    ASSERT_NE(shown.section, nullptr);
    shown.type("deploy");
    ASSERT_TRUE(shown.settled());
    // d2 belongs to the done task t2, so the hit also leads to a task that is not open.
    const int row = shown.rowOf("workspace-search-dialog:dialog:d2");
    ASSERT_GE(row, 0);
    shown.clickRow(row);

    PromptSession& session = shown.screen().editor().session();
    // Opening the task is asynchronous. Once the task is selected its prompt must be too, which is
    // why the next check does not wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.selectedConversationId() == QStringLiteral("t2"); }, 10000));
    EXPECT_EQ(session.selectedDialogId(), QStringLiteral("d2"));
    auto* composer = shown.app->findChild<ComposerTextEditor*>(QStringLiteral("composerTextEditor"));
    ASSERT_NE(composer, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return composer->hasFocus(); }, 5000));
    // The results stay while the query does.
    EXPECT_EQ(shown.search().queryText(), "deploy");
}

TEST(WorkspaceSearchResultsTest, ChoosingASnippetHitInsertsItIntoTheComposerAndCountsTheUse)
{
    Shown shown;
    ASSERT_NE(shown.section, nullptr);
    // A snippet needs a prompt to go into, so the groceries task is opened first.
    testing::runToCompletion(shown.screen().editor().selectConversation(ConversationId(QStringLiteral("t3"))));
    auto* composer = shown.app->findChild<ComposerTextEditor*>(QStringLiteral("composerTextEditor"));
    ASSERT_NE(composer, nullptr);
    // The text must have loaded before the snippet is chosen, because the final check expects the
    // old text and the snippet together.
    ASSERT_TRUE(QTest::qWaitFor([&] { return composer->toPlainText() == "buy apples"; }, 10000));
    ASSERT_EQ(shown.library->usageCount("s1"), 0);

    shown.type("deploy");
    ASSERT_TRUE(shown.settled());
    const int row = shown.rowOf("workspace-search-snippet:snippet:s1");
    ASSERT_GE(row, 0);
    shown.clickRow(row);

    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.library->usageCount("s1") == 1; }, 10000));
    // The snippet is added after the existing text with an empty line between them and does not
    // replace it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return composer->toPlainText() == "buy apples\n\nmake deploy"; }, 5000))
        << composer->toPlainText().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return composer->hasFocus(); }, 5000));
}

TEST(WorkspaceSearchResultsTest, PreviewMatchesArePaintedBehindTheTextInTheSearchColour)
{
    Shown shown;
    ASSERT_NE(shown.section, nullptr);
    // Only d3 holds "apples", so a single tile carries marks.
    shown.type("apples");
    ASSERT_TRUE(shown.settled());
    // Highlights are worked out apart from the search and may still be pending when it has
    // settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.screen().searchHighlights().isSettled(); }, 10000));
    const int row = shown.rowOf("workspace-search-dialog:dialog:d3");
    ASSERT_GE(row, 0);
    // Gives the event loop time to lay out and paint the tile with its marks before the picture is
    // taken.
    QTest::qWait(50);
    const QImage image = shown.list()->viewport()->grab().toImage();
    testing::keepPictureToLookAt(image, QStringLiteral("quillory_search_results.png"));
    // The mark's colour, 0xC9FFF0A8, laid over the tile's own surface.
    const QRect tile = shown.list()->entryRect(row);
    // Samples the tile's background near its lower right corner, where no text is expected, so the
    // test does not depend on a theme's exact surface colour.
    const QColor surface = image.pixelColor(tile.right() - 20, tile.bottom() - 6);
    const qreal alpha = 0xC9 / 255.0;
    // Ordinary alpha blending of one channel, with an alpha of 201/255 or about 0.79. Over a white
    // surface the mark would come out as 255, 243, 186.
    const auto over = [&](int mark, int base) { return int(std::lround(mark * alpha + base * (1 - alpha))); };
    const QColor expected(over(0xFF, surface.red()), over(0xF0, surface.green()), over(0xA8, surface.blue()));
    int marked = 0;
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        for (int x = tile.left(); x <= tile.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Three steps of tolerance per channel absorb rounding in the painter's own blending.
            if (std::abs(pixel.red() - expected.red()) <= 3 && std::abs(pixel.green() - expected.green()) <= 3 &&
                std::abs(pixel.blue() - expected.blue()) <= 3) {
                ++marked;
            }
        }
    }
    // Asks for an area and not a single pixel, so a chance match at the edge of a letter is not
    // enough.
    EXPECT_GT(marked, 20);
}

TEST(WorkspaceSearchResultsTest, FindInViewSearchesTheShownTilesAndScrollsItsMatchIntoView)
{
    Shown shown;
    ASSERT_NE(shown.section, nullptr);
    // Thirty more hits make the list longer than the viewport. Their activity runs from 500 down
    // to 471, below that of the three original tasks.
    for (int i = 0; i < 30; ++i) {
        const QString id = QString::number(i);
        shown.library->task("many" + id, "Rollout " + id, "OPEN", 500 - i);
        shown.library->prompt("pm" + id, "many" + id, "deploy step " + id);
    }
    shown.type("deploy");
    // The 30 new prompts and d1 and d2 make 32. Waiting for the full number ensures that the whole
    // library has been searched.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.results().content().tasks.resultCount == 32; }, 10000));
    ASSERT_TRUE(shown.settled());
    const int lastRow = shown.rowOf("workspace-search-dialog:dialog:pm29");
    ASSERT_GE(lastRow, 0);
    // The last tile has to start out of view, or its being visible later would say nothing about
    // scrolling.
    EXPECT_FALSE(shown.list()->viewport()->rect().contains(shown.list()->entryRect(lastRow)));

    WorkspaceQuickSearchService& quickSearch = shown.screen().quickSearch();
    quickSearch.open();
    // Only pm29 holds "step 29", so there is one tile the match can belong to.
    quickSearch.setQueryText("step 29");
    ASSERT_TRUE(QTest::qWaitFor([&] { return quickSearch.currentMatch().has_value(); }, 5000));
    // The match names its tile by the same reveal id the results model uses, which ties the find
    // bar to a sidebar row.
    EXPECT_EQ(quickSearch.currentMatch()->sidebarResultRevealId, "workspace-search-dialog:dialog:pm29");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shown.list()->viewport()->rect().contains(shown.list()->entryRect(lastRow)); }, 5000));
    quickSearch.close();
}

// --- Tag search ---

struct TaggedShown : Shown {
    // The base has already built the window and the library, or left both empty. d1 gets both tags
    // and d3 only "urgent", so "urgent" alone finds two prompts and both tags together find one.
    TaggedShown()
    {
        if (app == nullptr) {
            return;
        }
        library->tag("d1", "tag-urgent", "urgent");
        library->tag("d1", "tag-web", "web");
        library->tag("d3", "tag-urgent", "urgent");
    }

    // Opens the sheet through its button, as a user would, and gives null when the button is
    // missing or hidden.
    TagSearchSheet* openSheet()
    {
        auto* button = app->findChild<QToolButton*>(QStringLiteral("workspaceSidebarTagSearchButton"));
        if (button == nullptr || !button->isVisible()) {
            return nullptr;
        }
        button->click();
        TagSearchSheet* sheet = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                // Looked up under the window and again at each poll, because the sheet may appear
                // some time after the click.
                sheet = running.window->findChild<TagSearchSheet*>(QStringLiteral("tagSearchSheet"));
                return sheet != nullptr && sheet->isVisible();
            },
            5000);
        return sheet;
    }
    // Chips share one object name, so the label tells them apart. Polls for up to five seconds and
    // gives null if no visible chip has the label; the sheet keeps ownership of the button.
    static QPushButton* chip(TagSearchSheet& sheet, const QString& label)
    {
        QPushButton* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (auto* candidate : sheet.findChildren<QPushButton*>(QStringLiteral("tagSearchChip"))) {
                    if (candidate->text() == label && candidate->isVisible()) {
                        found = candidate;
                    }
                }
                return found != nullptr;
            },
            5000);
        return found;
    }
    // An empty message is required along with the count, because the sheet uses the message when
    // it has no results to show.
    static bool waitForResults(TagSearchSheet& sheet, int count)
    {
        return QTest::qWaitFor(
            [&] { return sheet.resultMessage().isEmpty() && sheet.resultList()->model()->rowCount() == count; }, 5000);
    }
};

TEST(WorkspaceSearchResultsTest, TheTagSheetFindsThePromptsCarryingEveryChosenTagAndOpensThePicked)
{
    TaggedShown shown;
    ASSERT_NE(shown.app, nullptr);
    // A guarded pointer, since picking a prompt closes the sheet and may destroy it; the last
    // check accepts either outcome.
    QPointer<TagSearchSheet> sheet = shown.openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->resultMessage(), "Select tags to start searching.");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return sheet->findChild<QLineEdit*>(QStringLiteral("tagSearchFilterField"))->hasFocus(); }, 5000));

    QPushButton* urgent = TaggedShown::chip(*sheet, "#urgent");
    ASSERT_NE(urgent, nullptr);
    urgent->click();
    ASSERT_TRUE(TaggedShown::waitForResults(*sheet, 2));
    // Looked up only after the first results are in, so the chip clicked is one the sheet shows at
    // that point.
    QPushButton* web = TaggedShown::chip(*sheet, "#web");
    ASSERT_NE(web, nullptr);
    web->click();
    // Both tags: only the prompt that carries both.
    ASSERT_TRUE(TaggedShown::waitForResults(*sheet, 1));
    EXPECT_EQ(sheet->controller().results().results.front().dialogId, QStringLiteral("d1"));

    QListView* list = sheet->resultList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(0, 0)).center());
    PromptSession& session = shown.screen().editor().session();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.selectedConversationId() == QStringLiteral("t1"); }, 10000));
    EXPECT_EQ(session.selectedDialogId(), QStringLiteral("d1"));
    auto* composer = shown.app->findChild<ComposerTextEditor*>(QStringLiteral("composerTextEditor"));
    ASSERT_NE(composer, nullptr);
    // The composer is the window's focus once the window is active again after the sheet.
    EXPECT_TRUE(QTest::qWaitFor([&] { return composer->window()->focusWidget() == composer; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return composer->toPlainText() == "deploy the web app"; }, 5000))
        << composer->toPlainText().toStdString();
    // Picking closes the sheet.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull() || !sheet->isVisible(); }, 5000));
}

TEST(WorkspaceSearchResultsTest, TheTagSheetSaysWhenTheStatusFilterHidesEveryTaggedPrompt)
{
    TaggedShown shown;
    ASSERT_NE(shown.app, nullptr);
    // Every prompt tagged "web" belongs to an open task.
    shown.screen().sidebarControls().setStatusFilter(ConversationStatusFilter::selected({QStringLiteral("DONE")}));
    TagSearchSheet* sheet = shown.openSheet();
    ASSERT_NE(sheet, nullptr);
    QPushButton* web = TaggedShown::chip(*sheet, "#web");
    ASSERT_NE(web, nullptr);
    web->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return sheet->resultMessage() == "No prompts match the selected tags and status filter."; }, 5000));
    // A second click on the same chip takes the tag back, and with no tag chosen the opening
    // message returns.
    web->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->resultMessage() == "Select tags to start searching."; }, 5000));
    // Dismissing the sheet without a pick must leave the editor as it was, with no task selected.
    sheet->reject();
    EXPECT_FALSE(shown.screen().editor().session().selectedConversationId().has_value());
}

// --- The search field's layouts ---

TEST(WorkspaceSearchResultsTest, TheTagButtonStandsInTheEmptyFieldAndTheCompactLayoutFoldsTheModesIntoAMenu)
{
    Shown shown;
    ASSERT_NE(shown.app, nullptr);
    auto* tagButton = shown.app->findChild<QToolButton*>(QStringLiteral("workspaceSidebarTagSearchButton"));
    ASSERT_NE(tagButton, nullptr);
    EXPECT_TRUE(tagButton->isVisible());
    EXPECT_EQ(tagButton->toolTip(), "Search by tags");
    // Spaces alone count as an empty query, so the tag button stays; the first real character
    // hides it.
    shown.type("   ");
    EXPECT_TRUE(tagButton->isVisible());
    shown.type("x");
    EXPECT_FALSE(tagButton->isVisible());
    shown.clear();

    // A second field on the same search service, without a parent and so a window of its own. What
    // is chosen in it shows up in the service that the sidebar's field uses as well.
    WorkspaceFullTextSearchField compact(
        shown.search(), QStringLiteral("notepadSearchField"), QStringLiteral("notepadSearchOutlineShell"),
        QStringLiteral("Search tasks and snippets"), nullptr, WorkspaceFullTextSearchField::Layout::compact);
    compact.resize(260, 36);
    compact.show();
    auto* options = compact.findChild<QToolButton*>(QStringLiteral("workspaceSearchCompactModeMenu"));
    ASSERT_NE(options, nullptr);
    // There are no options to offer while the field is empty; typing brings the button out.
    EXPECT_FALSE(options->isVisible());
    QTest::keyClicks(compact.lineEdit(), "deploy");
    EXPECT_TRUE(options->isVisible());
    EXPECT_FALSE(compact.findChild<QToolButton*>(QStringLiteral("workspaceSearchRegexButton"))->isVisible());
    EXPECT_EQ(options->toolTip(), "Search options");

    // The options open as the program's own menu; each mode is a checkable entry, and choosing one
    // turns it on (whole words are no choice beside a regular expression).
    const auto choose = [&](int option) {
        // The helper opens the menu and returns the wanted entry once it is visible, without
        // choosing it. That lets the caller look at its state before clicking.
        QTest::mouseClick(options, Qt::LeftButton);
        QWidget* entry = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Entries are told apart by the number in their object name. The checks below show
                // 2 as the regular expression, 1 as whole words and 0 as case sensitivity.
                entry =
                    compact.findChild<QWidget*>(QStringLiteral("workspaceSearchCompactModeMenuItem-%1").arg(option));
                return entry != nullptr && entry->isVisible();
            },
            5000));
        return entry;
    };
    QWidget* regexEntry = choose(2);
    ASSERT_NE(regexEntry, nullptr);
    EXPECT_EQ(AccessibleTraits::checked(*regexEntry), false);
    QTest::mouseClick(regexEntry, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.search().isRegexMode(); }, 5000));
    EXPECT_EQ(options->toolTip(), "Search options (active)");
    // The menu is opened afresh and the entry looked up again, since the earlier pointer belongs
    // to the menu shown before.
    QWidget* again = choose(2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(AccessibleTraits::checked(*again), true);
    EXPECT_FALSE(compact.findChild<QWidget*>(QStringLiteral("workspaceSearchCompactModeMenuItem-1"))->isEnabled());
    // Clicked directly, because the second choose(2) left the menu open.
    QTest::mouseClick(compact.findChild<QWidget*>(QStringLiteral("workspaceSearchCompactModeMenuItem-0")),
                      Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.search().isCaseSensitive(); }, 5000));
    // Case sensitivity combines with a regular expression, so turning it on must not end that
    // mode.
    EXPECT_TRUE(shown.search().isRegexMode());
}

// With the keyboard the sidebar's field glows in the theme's search colours, eased in over 180 ms,
// and its outline takes its full emphasis; the glow fades when the keyboard leaves. In a narrow
// window the field is the ordinary input field, taller, with its toggles in their larger slots.
TEST(WorkspaceSearchResultsTest, TheFieldGlowsWhileFocusedAndIsAnOrdinaryFieldInANarrowWindow)
{
    Shown shown;
    ASSERT_NE(shown.app, nullptr);
    auto* field =
        shown.app->findChild<WorkspaceFullTextSearchField*>(QStringLiteral("workspaceSidebarSearchOutlineShell"));
    ASSERT_NE(field, nullptr);
    QWidget* window = shown.running.window.get();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->isVisible(); }, 2000));
    EXPECT_EQ(field->fieldLayout(), WorkspaceFullTextSearchField::Layout::desktopSidebar);
    // A widget gets keyboard focus only in an active window, so the focus changes below depend on
    // this.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Moves the focus elsewhere and waits for the glow to reach zero, which gives a known resting
    // state to compare with.
    shown.sidebar->listView()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->glowLevel() == 0.0; }, 2000));
    // The margin below the outline, where only the glow paints.
    const auto below = [&] {
        // Half a glow margin up from the lower edge and midway across, clear of the outline
        // itself.
        const QPoint at = field->mapTo(
            window, QPoint(field->width() / 2, field->height() - WorkspaceFullTextSearchField::kGlowMargin / 2));
        return window->grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0);
    };
    const QColor resting = below();

    QElapsedTimer clock;
    clock.start();
    field->lineEdit()->setFocus();
    // The outline responds at once, while the glow needs its full duration to arrive.
    EXPECT_EQ(field->outlineEmphasis(), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->glowLevel() == 1.0; }, 2000));
    EXPECT_GE(clock.elapsed(), WorkspaceFullTextSearchField::kGlowDurationMs - 20) << "eased, not at once";
    EXPECT_NE(below(), resting) << "the glow shows around the focused field";

    shown.sidebar->listView()->setFocus();
    EXPECT_LT(field->outlineEmphasis(), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->glowLevel() == 0.0; }, 2000));
    // The exact resting colour has to return, so no trace of the glow may stay behind.
    EXPECT_EQ(below(), resting);

    // Only the width changes, so the switch of layout comes from the narrower window.
    window->resize(800, 800);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return field->fieldLayout() == WorkspaceFullTextSearchField::Layout::standard; }, 2000));
    // The glow margin lies above and below the field, so it is added twice to the 48 pixels of the
    // input itself.
    EXPECT_GE(field->minimumHeight(), 48 + 2 * WorkspaceFullTextSearchField::kGlowMargin);
    // The mode toggles are checked with a query in the field, and the wait allows them time to
    // appear.
    shown.type("deploy");
    auto* regex = field->findChild<QToolButton*>(QStringLiteral("workspaceSearchRegexButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return regex->isVisible(); }, 2000));
    EXPECT_GE(regex->height(), 34);
    // Widening the window again has to bring the desktop layout back, so the switch works in both
    // directions.
    window->resize(1280, 800);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return field->fieldLayout() == WorkspaceFullTextSearchField::Layout::desktopSidebar; }, 2000));
}

} // namespace
} // namespace quillory
