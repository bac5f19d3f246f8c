/*
 * Opens a real window on one prompt and checks what the pane shows for files: a drag over it
 * lights the card or the composer, and a running import puts a spinner on both. DropFixture stores
 * the rows, opens the task and sets `ready` once the card is laid out, so a test asserts
 * `shown.app` and then `ready` before it touches the pane. Each test takes pictures of the idle
 * state first, changes it with drag events or a gated coroutine, and ends by requiring the idle
 * pictures back.
 */
#include "app/application_scope.h"
#include "app/shown_workspace.h"
#include "app/task_rows_writer.h"
#include "app/theme_arrival.h"
#include "app/workspace_attachment_services.h"
#include "app/workspace_scope.h"
#include "application/services/attachments/attachment_import_activity.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/theme/app_theme_data.h"
#include "application/workspace/pane/task_pane_content_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/async_gate.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/workspace/composer/composer_drop_surface.h"
#include "presentation/workspace/composer/composer_panel.h"
#include "presentation/workspace/pane/workspace_pane.h"
#include "presentation/workspace/timeline/dialog_timeline_view.h"
#include "support/kept_pictures.h"

#include <QAccessible>
#include <QDir>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::ShownWorkspace;

// How many pixels of two pictures of the same size differ.
int differingPixels(const QImage& first, const QImage& second)
{
    // A size mismatch is reported but does not stop the count; the loops cover the area both
    // pictures share, so pixels outside it add nothing.
    EXPECT_EQ(first.size(), second.size());
    int count = 0;
    for (int y = 0; y < std::min(first.height(), second.height()); ++y) {
        for (int x = 0; x < std::min(first.width(), second.width()); ++x) {
            // The whole pixel value is compared without tolerance, so one step in a single channel
            // already counts the pixel.
            count += first.pixel(x, y) != second.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

// How far a pixel is from a colour, summed over the channels.
int distance(QColor pixel, QColor color)
{
    // Alpha plays no part, so the result runs from 0 to 765. For example (250, 250, 250) against
    // (100, 80, 200) gives 150 + 170 + 50 = 370.
    return std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
           std::abs(pixel.blue() - color.blue());
}

// The running window over a task whose one prompt is open in the composer.
class DropFixture {
public:
    DropFixture()
    {
        // A constructor cannot hold a fatal gtest assertion, so it returns with `ready` still
        // false and leaves the assertion to the test.
        if (shown.app == nullptr) {
            return;
        }
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        testing::TaskRowsWriter library(*shown.app);
        library.insert(testing::Task{.id = "task", .status = "OPEN", .activity = now, .title = "Release notes"});
        library.insertPrompt("task", "prompt", "OPEN", "Summarise the changelog for the release notes.", 1, now);
        shown.app->controller().openConversation(QStringLiteral("task"));
        // The conversation, the active prompt and the card's place arrive separately, so all three
        // are awaited. Without the last one cardRect() would fall back to an empty rectangle and
        // the pictures would not show the card.
        ready = QTest::qWaitFor(
            [&] {
                TaskPaneContentController* content = shown.app->controller().paneContent();
                return content->conversation() && content->activeDialogId() == QStringLiteral("prompt") &&
                       timeline()->globalCardRect(QStringLiteral("prompt")).has_value();
            },
            10000);
    }

    WorkspacePane* pane() const { return shown.find<WorkspacePane>(QStringLiteral("workspace-pane")); }
    DialogTimelineView* timeline() const { return pane()->timeline(); }
    ComposerPanel* composer() const { return pane()->composer(); }
    AttachmentImportActivity& activity() const { return shown.app->workspace().attachments().importActivity(); }

    QRect cardRect() const
    {
        // The timeline reports global coordinates while grab() takes the viewport's own. Mapping
        // the top left corner is enough, because the size is the same in both.
        const QRect global = timeline()->globalCardRect(QStringLiteral("prompt")).value_or(QRect());
        return QRect(timeline()->viewport()->mapFromGlobal(global.topLeft()), global.size());
    }
    // The card with the room its glow takes around it.
    QImage grabCard() const { return timeline()->viewport()->grab(cardRect().adjusted(-6, -6, 6, 6)).toImage(); }
    QImage grabComposer() const { return composer()->grab().toImage(); }
    QColor primary() const { return AppAppearance::themeOf(pane()).scheme.primary; }
    // How far the composer's drop outline has faded in.
    qreal composerOutlineOpacity() const
    {
        // With no surface the result is -1, which matches neither the wait for 1 nor the wait for
        // 0, so a missing outline fails a test instead of looking faded out.
        const auto* surface = composer()->findChild<ComposerDropSurface*>();
        return surface != nullptr ? surface->opacity() : -1;
    }

    // A file dragged from the desktop, entered and moved over a point of the pane given in global
    // coordinates, as the window would deliver it.
    void dragTo(const QPoint& global, bool enter = false)
    {
        const QPoint at = pane()->mapFromGlobal(global);
        if (enter) {
            // An enter is followed by the move below at the same point, so the first call of a
            // drag delivers both events. sendEvent() is synchronous, which lets the events live on
            // the stack.
            QDragEnterEvent event(at, Qt::CopyAction, &files, Qt::LeftButton, {});
            QCoreApplication::sendEvent(pane(), &event);
        }
        QDragMoveEvent event(at, Qt::CopyAction, &files, Qt::LeftButton, {});
        QCoreApplication::sendEvent(pane(), &event);
    }
    void dragLeave()
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(pane(), &event);
    }

    ShownWorkspace shown{1280};
    bool ready = false;
    // The drag events point at this data and do not copy it, so it has to outlive each of them. It
    // is empty until a test sets the URLs.
    QMimeData files;
};

// A file dragged over the pane shows where it would go: the open prompt's card takes a primary
// outline, tint and glow; the composer a primary outline that fades in; leaving puts both back.
// In a light and a dark theme.
TEST(WorkspaceAttachmentDropTest, ADragLightsUpTheOpenCardThenTheComposerAndLeavingPutsThemBack)
{
    DropFixture fixture;
    ASSERT_NE(fixture.shown.app, nullptr);
    ASSERT_TRUE(fixture.ready);
    // The drag only needs a URL; the test never creates the file, because it leaves the pane
    // without dropping.
    fixture.files.setUrls({QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("notes.txt")))});
    for (const AppThemeId theme : {AppThemeId::vibing, AppThemeId::neon}) {
        SCOPED_TRACE(int(theme));
        fixture.shown.running.app->scope().theme().selectTheme(theme);
        // The reference pictures below must show the finished theme. A colour still on its way
        // would count as a difference in the later comparisons.
        ASSERT_TRUE(testing::waitForThemeArrival(fixture.pane()));
        const QImage plainCard = fixture.grabCard();
        const QImage plainComposer = fixture.grabComposer();

        const QPoint cardCentre = fixture.timeline()->globalCardRect(QStringLiteral("prompt"))->center();
        // Only this call enters the pane. The later one over the composer continues the same drag
        // with a move alone.
        fixture.dragTo(cardCentre, true);
        EXPECT_EQ(fixture.pane()->hoveredDropSurface(), AttachmentDropSurface::selectedDialog);
        EXPECT_FALSE(fixture.composer()->isDropTarget());
        QTest::qWait(20);
        const QImage hoveredCard = fixture.grabCard();
        // More than half the picture has to change, which an outline alone would not reach: of 400
        // x 100 pixels, over 20000 must differ.
        EXPECT_GT(differingPixels(plainCard, hoveredCard), plainCard.width() * plainCard.height() / 2)
            << "the card's surface is tinted";
        // The outline on the left edge, halfway down, is the primary colour.
        const QPoint edge(6, plainCard.height() / 2);
        // grabCard() adds 6 px on each side, so x = 6 is the card's own first column. The check is
        // relative: the pixel must have come nearer to the primary colour than it was in the plain
        // picture.
        EXPECT_LT(distance(hoveredCard.pixelColor(edge), fixture.primary()),
                  distance(plainCard.pixelColor(edge), fixture.primary()));
        testing::keepPictureToLookAt(
            *fixture.shown.running.window,
            QStringLiteral("drop-card-%1.png").arg(theme == AppThemeId::vibing ? "light" : "dark"));

        const QPoint composerCentre = fixture.composer()->mapToGlobal(fixture.composer()->rect().center());
        fixture.dragTo(composerCentre);
        EXPECT_EQ(fixture.pane()->hoveredDropSurface(), AttachmentDropSurface::composer);
        EXPECT_TRUE(fixture.composer()->isDropTarget());
        // The drop target flag flips at once but the outline takes time, so the picture waits for
        // full opacity.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.composerOutlineOpacity() == 1; }, 3000));
        const QImage hoveredComposer = fixture.grabComposer();
        // grabComposer() adds no margin, so the outline sits at x = 0 here and not at 6 as on the
        // card.
        const QPoint composerEdge(0, hoveredComposer.height() / 2);
        // Unlike the card's check this is an absolute limit, about 30 per channel when spread
        // evenly.
        EXPECT_LT(distance(hoveredComposer.pixelColor(composerEdge), fixture.primary()), 90)
            << "the composer's outline has faded in";
        EXPECT_GT(differingPixels(plainComposer, hoveredComposer), 0);
        EXPECT_EQ(differingPixels(plainCard, fixture.grabCard()), 0) << "the card is plain again";
        testing::keepPictureToLookAt(
            *fixture.shown.running.window,
            QStringLiteral("drop-composer-%1.png").arg(theme == AppThemeId::vibing ? "light" : "dark"));

        // Leaving also readies the next theme's pass, which uses the same window and takes its
        // plain pictures from this state.
        fixture.dragLeave();
        EXPECT_EQ(fixture.pane()->hoveredDropSurface(), std::nullopt);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.composerOutlineOpacity() == 0; }, 3000));
        EXPECT_EQ(differingPixels(plainComposer, fixture.grabComposer()), 0) << "the outline has faded out";
    }
}

// While files are copied into the open prompt its card shows a spinner beside the expand button,
// read as "Importing attachments", and the composer one beside Attach; both go when the copy ends.
TEST(WorkspaceAttachmentDropTest, AnImportInProgressSpinsOnTheCardAndBesideAttach)
{
    DropFixture fixture;
    ASSERT_NE(fixture.shown.app, nullptr);
    ASSERT_TRUE(fixture.ready);
    // The spinner widget exists before any import and is merely hidden, so it can be found now and
    // watched through the whole test.
    auto* composerSpinner = fixture.shown.find<QWidget>(QStringLiteral("composerAttachmentLoadingSpinner"));
    ASSERT_NE(composerSpinner, nullptr);
    EXPECT_FALSE(composerSpinner->isVisible());
    // Where the card draws its parts.
    const auto cardLayout = [&] {
        // The row, the entry and the layout are fetched anew on every call, because starting and
        // ending an import changes the layout.
        DialogTimelineView* timeline = fixture.timeline();
        const int row = timeline->rowOfDialog(QStringLiteral("prompt"));
        const DialogTimelineEntry& entry = fixture.shown.app->controller().paneContent()->timeline().at(row);
        return timeline->cardDelegate().cardLayout(timeline->entryRect(row), entry);
    };
    EXPECT_TRUE(cardLayout().importSpinner.isEmpty());
    const QImage before = fixture.grabCard();

    // The gate keeps the tracked work unfinished until the test opens it, so the busy state lasts
    // as long as the checks need.
    const std::shared_ptr<AsyncGate> gate = AsyncGate::create();
    // A QCoro task starts running when it is called, so the import is already under way, suspended
    // at the gate, when the next line looks at the spinner.
    QCoro::Task<> import =
        fixture.activity().track(QStringLiteral("prompt"), 1, [gate]() -> QCoro::Task<> { co_await gate->wait(); });
    EXPECT_TRUE(composerSpinner->isVisible());
    const DialogTimelineDelegate::CardLayout busy = cardLayout();
    ASSERT_FALSE(busy.importSpinner.isEmpty());
    EXPECT_EQ(busy.importSpinner.size(), QSizeF(14, 14));
    EXPECT_DOUBLE_EQ(busy.importSpinner.left(), busy.expandButton.right() + 2) << "2 px right of the expand button";
    EXPECT_DOUBLE_EQ(busy.importSpinner.center().y(), busy.expandButton.center().y());
    EXPECT_TRUE(QTest::qWaitFor([&] { return differingPixels(before, fixture.grabCard()) > 0; }, 2000))
        << "the spinner is drawn";
    const int row = fixture.timeline()->rowOfDialog(QStringLiteral("prompt"));
    const std::vector<AccessibleRowPart> parts = fixture.timeline()->accessibleRowParts(row);
    // back() on an empty vector is undefined, so this has to stop the test. The spinner is
    // expected as the last part of the row.
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts.back().name, QStringLiteral("Importing attachments"));
    EXPECT_FALSE(parts.back().press) << "a spinner does nothing when pressed";

    gate->open();
    // Opening the gate only lets the work go on; the task is driven to its end before the idle
    // state is checked.
    testing::runToCompletion(std::move(import));
    EXPECT_FALSE(composerSpinner->isVisible());
    EXPECT_TRUE(cardLayout().importSpinner.isEmpty());
    // Zero differing pixels also means that nothing else on the card stayed shifted after the
    // spinner went.
    EXPECT_TRUE(QTest::qWaitFor([&] { return differingPixels(before, fixture.grabCard()) == 0; }, 2000))
        << "the card is drawn as before the import";
}

} // namespace
} // namespace quillory
