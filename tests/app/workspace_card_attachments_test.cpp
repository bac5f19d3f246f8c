/*
 * Checks the strip of attachments on a prompt's card and the selection of its text, with simulated
 * pointer and key input against a shown window. CardAttachmentsFixture starts the app, writes the
 * rows and files straight into the library, and then opens the task, so insertTask() has to come
 * before openWithTiles(). Tests read the result back from the timeline as tiles, tooltips or
 * selected text, and from the window as preview pages. They share the toast controller and the
 * clipboard with the rest of the process, so they clear these where an old value could pass for a
 * new one.
 */
#include "app/running_app.h"
#include "app/task_rows_writer.h"
#include "app/workspace_attachment_services.h"
#include "app/workspace_scoped_app.h"
#include "application/workspace/pane/task_pane_content_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/toast/app_toast_controller.h"
#include "presentation/workspace/attachments/attachment_preview_screen.h"
#include "presentation/workspace/attachments/attachment_strip_layout.h"
#include "presentation/workspace/attachments/attachment_strip_model.h"
#include "presentation/workspace/pane/workspace_pane.h"
#include "presentation/workspace/timeline/dialog_timeline_view.h"
#include "support/kept_pictures.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::RunningApp;
using testing::Task;
using Kind = AttachmentStripTile::Kind;

// Gives a PNG in three horizontal bands with white in the middle: at a height of 1200 the rows 400
// to 799 are white. The theme test relies on the centre being white and the top being `color`.
QByteArray pngBytes(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    // A band, so a thumbnail that is cropped or stretched wrongly shows it.
    for (int y = size.height() / 3; y < size.height() * 2 / 3; ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixelColor(x, y, Qt::white);
        }
    }
    QByteArray bytes;
    // The buffer writes into `bytes` directly, so the encoded picture is there as soon as save()
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pdfBytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer before `bytes` is returned. A PDF
        // is completed only when painting ends, so without the block the result would be cut
        // short.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Quarterly report"));
    }
    return bytes;
}

// The running window over a task with two prompts; the first has the attachments a test gives it.
class CardAttachmentsFixture {
public:
    // `theme` is a stored theme's name; none follows the platform.
    explicit CardAttachmentsFixture(const QString& theme = QString())
        : running([theme](const QString& preferencesPath) {
            // Runs with the path of the preferences file, where a theme is stored as one JSON
            // entry, for example {"app.selectedTheme": "lumen"}. The file is closed at the end of
            // the block, which flushes it.
            if (!theme.isEmpty()) {
                QFile file(preferencesPath);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QStringLiteral(R"({"app.selectedTheme": "%1"})").arg(theme).toUtf8());
            }
        })
    {
        // A fixed size gives the layout and the pointer positions the same room in every run.
        running.window->resize(1280, 800);
        app = running.shownWorkspace();
        // Downloads go to a temporary folder, so a test does not touch the user's own, and it
        // starts empty, which the expected file names depend on.
        app->workspace().attachments().setDownloadsDirectory(downloads.path());
    }

    void insertTask(const std::vector<std::pair<QString, QByteArray>>& files)
    {
        // The task's row goes in first because the prompts below refer to it. `files` may be
        // empty, which gives two prompts without attachments.
        testing::TaskRowsWriter(*app).insert(Task{.id = "task", .status = "OPEN", .activity = now(), .title = "Task"});
        const QString attachments = app->workspace().storage().layout().attachmentsDirectoryPath();
        // QFile::open() does not create missing folders, so this one is made before the files are
        // written.
        QDir().mkpath(attachments + QStringLiteral("/ab"));
        // The lambda captures by reference; runToCompletion() waits for the write, so the locals
        // it uses are still there.
        testing::runToCompletion(app->workspace().storage().database().write<void>([&](WriteContext& context) {
            qint64 order = 1;
            for (const QString& id : {QStringLiteral("first"), QStringLiteral("second")}) {
                // Each prompt's text is its id followed by " prompt", so the first card reads
                // "first prompt", the text that the selection test expects. The order column gets
                // 1 and then 2, which puts "first" above "second".
                context.connection().execute(
                    QStringLiteral("INSERT INTO dialogs (id, conversation_id, status, current_version_number,"
                                   " draft_text, plain_text_search_body, sort_order, created_at, updated_at)"
                                   " VALUES (?, 'task', 'OPEN', 1, ?, ?, ?, ?, ?)"),
                    {SqlValue(id), SqlValue(id + QStringLiteral(" prompt")), SqlValue(id), SqlValue(order++),
                     SqlValue(now()), SqlValue(now())});
            }
            int index = 0;
            for (const auto& [name, bytes] : files) {
                // The bytes are written under the full path while the row stores the path from
                // `attachments/` on; the two must name the same file. The ids count up from
                // attachment-0.
                QFile file(attachments + QStringLiteral("/ab/") + name);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(bytes);
                context.connection().execute(
                    QStringLiteral("INSERT INTO attachments (id, dialog_id, original_filename, file_size_bytes,"
                                   " storage_path, created_at, updated_at) VALUES (?, 'first', ?, ?, ?, ?, ?)"),
                    {SqlValue(QStringLiteral("attachment-%1").arg(index++)), SqlValue(name),
                     SqlValue(qint64(bytes.size())), SqlValue(QStringLiteral("attachments/ab/") + name),
                     SqlValue(now()), SqlValue(now())});
            }
            // The rows are inserted with plain SQL, so the changed tables are named here by hand.
            context.noteChange(QStringLiteral("dialogs"), TableChangeKind::insert);
            context.noteChange(QStringLiteral("attachments"), TableChangeKind::insert);
        }));
    }

    // Opens the task and waits until the first card shows `tiles` tiles.
    bool openWithTiles(int tiles)
    {
        app->controller().openConversation(QStringLiteral("task"));
        // The tile that counts the rest is included: five files give 5, four attachments and the
        // count. Removing one file gives 4, because the count is then no longer needed.
        return QTest::qWaitFor([&] { return int(timeline()->attachmentTiles("first").size()) == tiles; }, 10000);
    }

    DialogTimelineView* timeline() const
    {
        return running.window->findChild<WorkspacePane*>("workspace-pane")->timeline();
    }
    QWidget* viewport() const { return timeline()->viewport(); }
    // Falls back to an empty rectangle if there is no such tile. A click at its centre would land
    // near the viewport's corner, so tests wait for the tiles first.
    QRect tile(int index) const { return timeline()->attachmentTileRect("first", index).value_or(QRect()); }

    // The pointer comes onto a tile and stays until its buttons are fully shown.
    void hover(int index) const
    {
        // A move to where the pointer already is reports nothing, so it comes from beside the centre.
        QTest::mouseMove(viewport(), tile(index).center() - QPoint(3, 3));
        // This second move is the one that puts the pointer on the tile's centre, where the tests
        // expect it to rest during the pause.
        QTest::mouseMove(viewport(), tile(index).center());
        QTest::qWait(2 * 140);
    }

    static qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }
    static QString toast()
    {
        // No toast reads as an empty string, so callers can compare texts without testing for
        // null.
        const auto& current = AppToastController::instance().current();
        return current ? current->message : QString();
    }

    // Declared before `running`, so the folder still exists while the app shuts down.
    QTemporaryDir downloads;
    RunningApp running;
    // Points to the workspace inside `running`, which owns it.
    WorkspaceScopedApp* app = nullptr;
};

// The names are chosen for their endings: a plain one, a double one, none at all, a picture and a
// bare dot. They sort in the order they are listed, so a tile's index is the file's index here.
// Five is one more than the strip shows at first.
const std::vector<std::pair<QString, QByteArray>> fiveFiles()
{
    return {{"a-report.pdf", pdfBytes()},
            {"b-notes.tar.gz", QByteArrayLiteral("gz")},
            {"c-README", QByteArrayLiteral("readme")},
            {"d-picture.png", pngBytes({1600, 1200}, QColor(30, 120, 200))},
            {"e-photo.", QByteArrayLiteral("photo")}};
}

TEST(WorkspaceCardAttachmentsTest, FiveAttachmentsShowFourTilesAndTheCountOfTheRestUntilExpanded)
{
    CardAttachmentsFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    fixture.insertTask(fiveFiles());
    ASSERT_TRUE(fixture.openWithTiles(5));

    const std::vector<AttachmentStripTile> tiles = fixture.timeline()->attachmentTiles("first");
    struct Expected {
        Kind kind;
        QString label;
        bool image;
    };
    // The label is the part after the last dot in capitals, so "b-notes.tar.gz" gives GZ, and a
    // name without a dot gives FILE. Only the file with real picture data shows an image. The
    // fifth file is not listed, because the counting tile takes its place.
    const std::vector<Expected> expected = {{Kind::attachment, "PDF", false},
                                            {Kind::attachment, "GZ", false},
                                            {Kind::attachment, "FILE", false},
                                            {Kind::attachment, "PNG", true},
                                            {Kind::overflow, QString(), false}};
    // Indexing `tiles` up to the length of `expected` is in range because openWithTiles(5) has
    // been asserted.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles[i].kind, expected[i].kind);
        EXPECT_EQ(tiles[i].label, expected[i].label);
        EXPECT_EQ(tiles[i].showsImage, expected[i].image);
    }
    // Five files less the four shown leave one.
    EXPECT_EQ(tiles[4].hiddenCount, 1);
    // The rows tie every attachment to the first prompt, so the second card has no strip.
    EXPECT_TRUE(fixture.timeline()->attachmentTiles("second").empty());

    // The card's height keeps the strip's room: one row of tiles and 8 px above and below it,
    // between the text and the badges, every tile inside it.
    const int firstRow = fixture.timeline()->rowOfDialog("first");
    const auto cardLayout = [&] {
        return fixture.timeline()->cardDelegate().cardLayout(
            fixture.timeline()->entryRect(firstRow), fixture.app->controller().paneContent()->timeline().at(firstRow));
    };
    const DialogTimelineDelegate::CardLayout card = cardLayout();
    EXPECT_EQ(card.attachments.height(), AttachmentStripLayout::kTileSize + 2 * 8);
    EXPECT_EQ(card.attachments.top(), card.text.bottom());
    EXPECT_EQ(card.metadata.top(), card.attachments.bottom());
    EXPECT_EQ(card.card.bottom() + 1 - card.metadata.bottom(),
              DialogTimelineLayoutMetrics::kCardPadding + DialogTimelineLayoutMetrics::kCardBottomSpace);
    for (int i = 0; i < 5; ++i) {
        // The strip is shrunk by its 8 px above and below before the test, so a tile that reaches
        // into that space fails even though it is still inside the strip.
        EXPECT_TRUE(card.attachments.adjusted(0, 8, 0, -8).contains(QRectF(fixture.tile(i)))) << i;
    }

    // A click on the tile counting the rest shows every attachment, and opens no prompt.
    QSignalSpy cardClicks(fixture.timeline(), &DialogTimelineView::cardClicked);
    QTest::mouseClick(fixture.viewport(), Qt::LeftButton, {}, fixture.tile(4).center());
    // The number of tiles is 5 both before and after the click, so the count alone proves nothing.
    // The last tile turning from the count into an attachment is what shows the expansion.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const std::vector<AttachmentStripTile> shown = fixture.timeline()->attachmentTiles("first");
        return shown.size() == 5u && shown.back().kind == Kind::attachment;
    }));
    EXPECT_EQ(fixture.timeline()->attachmentTiles("first").back().descriptor.fileName, "e-photo.");
    // The pane keeps the expanded cards by the prompt's id, and only the clicked one is in the
    // list.
    EXPECT_EQ(fixture.running.window->findChild<WorkspacePane*>("workspace-pane")->expandedAttachmentDialogIds(),
              QStringList{"first"});
    EXPECT_EQ(cardClicks.count(), 0);
}

TEST(WorkspaceCardAttachmentsTest, TilesOpenThePreviewAndTheirButtonsDownloadAndRemove)
{
    CardAttachmentsFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    fixture.insertTask(fiveFiles());
    ASSERT_TRUE(fixture.openWithTiles(5));

    // The tooltips name what a press does.
    fixture.hover(0);
    const QRect pdf = fixture.tile(0);
    // One tile gives three answers depending on the point asked about: the tile itself, its remove
    // button or its download button. The buttons answer because the pointer rests on this tile.
    EXPECT_EQ(fixture.timeline()->toolTipAt(pdf.center()), "Open a-report.pdf");
    EXPECT_EQ(fixture.timeline()->toolTipAt(AttachmentStripLayout::removeButtonRect(pdf).center()),
              "Remove a-report.pdf");
    EXPECT_EQ(fixture.timeline()->toolTipAt(AttachmentStripLayout::downloadButtonRect(pdf).center()),
              "Download a-report.pdf");

    // A press on the PDF opens its page over the window, titled with its name.
    QTest::mouseClick(fixture.viewport(), Qt::LeftButton, {}, pdf.center());
    AttachmentPreviewScreen* page = nullptr;
    // The page is created in answer to the click, so the window is searched again on every try
    // until the page exists and is visible.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        page = fixture.running.window->findChild<AttachmentPreviewScreen*>("attachmentPreviewScreen");
        return page != nullptr && page->isVisible();
    }));
    EXPECT_EQ(page->findChild<QLabel*>("attachmentPreviewTitle")->text(), "a-report.pdf");
    page->requestClose();
    // Closing is finished when the page can no longer be found in the window. A page still on its
    // way out would also fail the later check that no preview opened.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return fixture.running.window->findChild<AttachmentPreviewScreen*>("attachmentPreviewScreen") == nullptr;
    }));

    // Its download button copies it into the Downloads folder, a second time under a free name.
    for (const QString& name : {QStringLiteral("a-report.pdf"), QStringLiteral("a-report (1).pdf")}) {
        // The first pass writes a-report.pdf; the second finds that name taken and must write
        // "a-report (1).pdf". The toast keeps the attachment's own name in its first line both
        // times and gives the path used in the second.
        SCOPED_TRACE(name.toStdString());
        fixture.hover(0);
        QTest::mouseClick(fixture.viewport(), Qt::LeftButton, {},
                          AttachmentStripLayout::downloadButtonRect(fixture.tile(0)).center());
        const QString written = QDir(fixture.downloads.path()).filePath(name);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.toast().startsWith("Downloaded"); }, 10000))
            << fixture.toast().toStdString();
        EXPECT_EQ(fixture.toast(), "Downloaded a-report.pdf\n" + written);
        // The sizes are compared and not the bytes, because pdfBytes() builds a new document here
        // and a PDF carries its creation time.
        EXPECT_EQ(QFileInfo(written).size(), pdfBytes().size());
        // Without this the second pass would find the first toast at once and go on before its own
        // download was done.
        AppToastController::instance().clear();
    }
    // No preview opened on the way.
    EXPECT_EQ(fixture.running.window->findChild<AttachmentPreviewScreen*>("attachmentPreviewScreen"), nullptr);

    // The remove button takes the attachment off the prompt without asking; the hidden one moves up.
    fixture.hover(1);
    QTest::mouseClick(fixture.viewport(), Qt::LeftButton, {},
                      AttachmentStripLayout::removeButtonRect(fixture.tile(1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.toast() == "Removed b-notes.tar.gz"; }, 10000));
    // The toast does not say that the card has been laid out again, so the strip is awaited too.
    // Four attachments fit without a count, so the last tile must be a real one.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const std::vector<AttachmentStripTile> tiles = fixture.timeline()->attachmentTiles("first");
        return tiles.size() == 4u && tiles.back().kind == Kind::attachment;
    }));
    // The tiles after the removed one have moved up by one, so c-README goes from index 2 to 1.
    EXPECT_EQ(fixture.timeline()->attachmentTiles("first")[1].descriptor.fileName, "c-README");
    AppToastController::instance().clear();
}

TEST(WorkspaceCardAttachmentsTest, OnlyTheHoveredTileShowsItsButtonsAndTheyFadeAwayWhenThePointerLeaves)
{
    CardAttachmentsFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    fixture.insertTask(fiveFiles());
    ASSERT_TRUE(fixture.openWithTiles(5));

    // Without hovering, the download button's place is the tile itself (it overlaps its bottom).
    const QRect second = fixture.tile(1);
    // One fixed point is asked about in all three states of this test, so a different tooltip can
    // only come from the button appearing or going.
    const QPoint downloadSpot = AttachmentStripLayout::downloadButtonRect(second).center();
    EXPECT_EQ(fixture.timeline()->toolTipAt(downloadSpot), "Open b-notes.tar.gz");
    fixture.hover(1);
    EXPECT_EQ(fixture.timeline()->toolTipAt(downloadSpot), "Download b-notes.tar.gz");
    // The tile counting the rest has no buttons.
    fixture.hover(4);
    // The spot where another tile would have its remove button gives no text at all here, not even
    // that of the tile below it.
    EXPECT_EQ(fixture.timeline()->toolTipAt(AttachmentStripLayout::removeButtonRect(fixture.tile(4)).center()),
              QString());

    // The pointer moved off the strip: the buttons are gone, and a press on the download spot opens.
    QTest::mouseMove(fixture.viewport(), QPoint(5, 5));
    // The buttons take time to fade, so the tooltip is asked for after the same pause that hover()
    // uses.
    QTest::qWait(2 * 140);
    EXPECT_EQ(fixture.timeline()->toolTipAt(downloadSpot), "Open b-notes.tar.gz");
}

// Through the window system, as a user's pointer: the press gives the view the focus.
void sendMouse(QWidget* target, QEvent::Type type, const QPoint& position)
{
    // Anything other than a press or a release is sent as a move; the tests pass MouseMove for
    // that.
    switch (type) {
    case QEvent::MouseButtonPress:
        QTest::mousePress(target, Qt::LeftButton, {}, position);
        break;
    case QEvent::MouseButtonRelease:
        QTest::mouseRelease(target, Qt::LeftButton, {}, position);
        break;
    default:
        QTest::mouseMove(target, position);
        break;
    }
}

TEST(WorkspaceCardAttachmentsTest, DraggingOverAPromptsTextSelectsItAndCtrlCCopiesIt)
{
    CardAttachmentsFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    fixture.insertTask({});
    fixture.app->controller().openConversation(QStringLiteral("task"));
    // Waits for the second card because it is used at the end of the test; a row of 0 or more
    // means that the timeline holds it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.timeline()->rowOfDialog("second") >= 0; }, 10000));
    QTest::qWait(50);
    const std::optional<QRect> global = fixture.timeline()->globalPartRect("first", DialogTimelineDelegate::Part::text);
    ASSERT_TRUE(global.has_value());
    // The part's rectangle comes in global coordinates and is moved into the viewport's, which the
    // mouse events use.
    const QRect text(fixture.viewport()->mapFromGlobal(global->topLeft()), global->size());
    ASSERT_FALSE(text.isEmpty());
    // One pixel inside the left edge lies before the middle of the first letter, so a drag from
    // here takes in the whole text.
    const QPoint start(text.left() + 1, text.center().y());

    // One drag: where it ends and the text that should be selected afterwards. The start is the
    // same for all of them.
    struct Case {
        const char* name;
        QPoint end;
        QString selected;
    };
    // The pointer may leave the card and the selection still follows it, ending at the last
    // letter. A drag that returns to its start selects nothing.
    const std::vector<Case> cases = {
        {"across the whole line", QPoint(text.right(), text.center().y()), "first prompt"},
        {"beyond the card, following the pointer", QPoint(text.right() + 400, text.bottom() + 200), "first prompt"},
        {"back to where it started", start, QString()},
    };
    // A drag that comes back to where it started is still no click on the card.
    QSignalSpy dragClicks(fixture.timeline(), &DialogTimelineView::cardClicked);
    // The selection is not cleared between cases, so the last one also shows that a new press
    // drops what the case before it had selected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sendMouse(fixture.viewport(), QEvent::MouseButtonPress, start);
        // A first step of 10 px makes this a drag before the end point is reached. In the case
        // that ends at `start` it is the only real movement, and without it the input would be a
        // plain click.
        sendMouse(fixture.viewport(), QEvent::MouseMove, QPoint(start.x() + 10, start.y()));
        sendMouse(fixture.viewport(), QEvent::MouseMove, c.end);
        sendMouse(fixture.viewport(), QEvent::MouseButtonRelease, c.end);
        EXPECT_EQ(fixture.timeline()->selectedText(), c.selected);
    }
    EXPECT_EQ(dragClicks.count(), 0);

    // Select again and copy with the keyboard; a drag is no click, so no prompt opens.
    QSignalSpy cardClicks(fixture.timeline(), &DialogTimelineView::cardClicked);
    // The clipboard belongs to the whole system; once it is emptied, the text found later can only
    // come from this copy.
    QApplication::clipboard()->clear();
    sendMouse(fixture.viewport(), QEvent::MouseButtonPress, start);
    sendMouse(fixture.viewport(), QEvent::MouseMove, QPoint(text.right(), start.y()));
    sendMouse(fixture.viewport(), QEvent::MouseButtonRelease, QPoint(text.right(), start.y()));
    ASSERT_EQ(fixture.timeline()->selectedText(), "first prompt");
    // The key goes to the window and reaches the timeline through the focus, which the mouse press
    // above has given it.
    QTest::keyClick(fixture.running.window->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "first prompt");
    EXPECT_EQ(cardClicks.count(), 0);

    // Escape, or a press anywhere else, lets the selection go.
    QTest::keyClick(fixture.running.window->windowHandle(), Qt::Key_Escape);
    // The selection is made again below, since Escape has removed it and the press elsewhere needs
    // one to clear.
    EXPECT_EQ(fixture.timeline()->selectedText(), QString());
    sendMouse(fixture.viewport(), QEvent::MouseButtonPress, start);
    sendMouse(fixture.viewport(), QEvent::MouseMove, QPoint(text.right(), start.y()));
    sendMouse(fixture.viewport(), QEvent::MouseButtonRelease, QPoint(text.right(), start.y()));
    ASSERT_FALSE(fixture.timeline()->selectedText().isEmpty());
    const QRect second = fixture.timeline()->entryRect(fixture.timeline()->rowOfDialog("second"));
    // A point 4 px inside the corner of the second entry is away from the first card's text. Press
    // and release fall on the same spot, so this counts as a click and not as a drag.
    sendMouse(fixture.viewport(), QEvent::MouseButtonPress, second.bottomRight() - QPoint(4, 4));
    sendMouse(fixture.viewport(), QEvent::MouseButtonRelease, second.bottomRight() - QPoint(4, 4));
    EXPECT_EQ(fixture.timeline()->selectedText(), QString());
    // That press was a click on the card: its prompt opens (and is let finish before the window goes).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return fixture.app->controller().paneContent()->activeDialogId() == std::optional<QString>("second"); },
        10000));
}

// Grabs the first card in both themes for a look at the tiles, the thumbnail and the buttons.
TEST(WorkspaceCardAttachmentsTest, TheCardWithItsStripLooksRightInTheLightAndDarkThemes)
{
    // A light theme and a dark one.
    for (const QString& theme : {QStringLiteral("lumen"), QStringLiteral("poenari")}) {
        const QString& name = theme;
        SCOPED_TRACE(name.toStdString());
        // Each theme gets a window of its own, because the fixture writes the theme to the
        // preferences and does not switch it later.
        CardAttachmentsFixture fixture(theme);
        ASSERT_NE(fixture.app, nullptr);
        fixture.insertTask(fiveFiles());
        ASSERT_TRUE(fixture.openWithTiles(5));
        // The picture's thumbnail is decoded off the GUI thread and then painted.
        const QRect picture = fixture.tile(3);
        QImage shot;
        // A new picture is grabbed on every try until both sample points show the thumbnail. The
        // centre lies in the white band, with a lightness of 255 against the limit of 240. The
        // point 4 px below the top has the fill (30, 120, 200), so blue is above 150 and red below
        // 80.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                shot = fixture.viewport()->grab().toImage();
                const QColor band = shot.pixelColor(picture.center());
                const QColor blue = shot.pixelColor(picture.center().x(), picture.top() + 4);
                return band.lightness() > 240 && blue.blue() > 150 && blue.red() < 80;
            },
            10000));
        // Hovering comes after the wait, so the kept pictures show the finished thumbnail and the
        // first tile's buttons together.
        fixture.hover(0);
        const int row = fixture.timeline()->rowOfDialog("first");
        const QRect card = fixture.timeline()->entryRect(row);
        // The first picture is cut to the card's entry, the second shows the whole window; the
        // theme's name in the file names keeps the two passes from overwriting each other.
        testing::keepPictureToLookAt(*fixture.viewport(), QStringLiteral("quillory_card_attachments_%1.png").arg(name),
                                     card);
        testing::keepPictureToLookAt(*fixture.running.window,
                                     QStringLiteral("quillory_card_attachments_window_%1.png").arg(name));
    }
}

} // namespace
} // namespace quillory
