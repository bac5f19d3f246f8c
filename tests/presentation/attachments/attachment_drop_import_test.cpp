/*
 * Sends hand-made drag events to a shown pane and checks which files end up as attachment rows and
 * stored files. The drop target asks a callback which surface lies under the pointer, reports
 * hover changes, and passes the dropped paths to the import flow. The flow's task is parked in a
 * vector, because the drop callback returns nothing that could be awaited; the test then runs that
 * task to completion before it reads the database. A prompt has to be selected before the drop,
 * since the import goes to the open one.
 */
#include "application/editor/editor_service_fixture.h"

#include "application/services/attachments/attachment_import_activity.h"
#include "application/services/attachments/editor_attachment_import_target.h"
#include "infrastructure/repositories/attachment_repository.h"
#include "presentation/workspace/attachments/attachment_drop_target.h"
#include "presentation/workspace/attachments/attachment_import_flow.h"
#include "support/fake_pickers.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QSaveFile>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory::testing {
namespace {

// A pane with a prompt card area above the composer panel: files dropped on the composer go to
// the open prompt, files dropped anywhere else go nowhere.
class AttachmentDropImportTest : public EditorServiceTest {
protected:
    AttachmentDropImportTest()
    {
        // The layout makes both raw-pointer widgets children of the pane, which then owns and
        // deletes them.
        auto* layout = new QVBoxLayout(pane_.get());
        layout->addWidget(timeline_, 1);
        layout->addWidget(composer_);
        // A bare QWidget has no size hint, so without a minimum height the stretched timeline
        // could leave the composer no area to drop on.
        composer_->setMinimumHeight(120);
        pane_->resize(500, 400);
        pane_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane_.get()));
    }

    // QSaveFile puts the content under its final name only at commit(), so a failed write shows up
    // in that expectation.
    QString sourceFile(const QString& name, const QByteArray& content)
    {
        const QString path = sources_.filePath(name);
        QSaveFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        EXPECT_TRUE(file.commit());
        return path;
    }

    // Drags the files into the pane, over `target`, and drops them there.
    void dropOn(QWidget* target, const QStringList& paths)
    {
        // The events keep just a pointer to this object. It can live on the stack because
        // sendEvent() delivers each event before it returns.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls.append(QUrl::fromLocalFile(path));
        }
        data.setUrls(urls);
        // The events go to the pane and not to the child, so the child's centre is converted to
        // pane coordinates.
        const QPointF at = target->mapTo(pane_.get(), target->rect().center());
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(pane_.get(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(pane_.get(), &move);
        // The drop is sent whether or not the move was accepted, so a drop over the timeline
        // reaches the pane as well.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(pane_.get(), &drop);
    }

    std::vector<Attachment> attachmentsOf(const QString& dialogId)
    {
        return library_.read<std::vector<Attachment>>([dialogId](SqliteConnection& connection) {
            return AttachmentRepository::listAttachments(connection, dialogId);
        });
    }

    QTemporaryDir sources_;
    std::unique_ptr<QWidget> pane_ = std::make_unique<QWidget>();
    QWidget* timeline_ = new QWidget;
    QWidget* composer_ = new QWidget;
    EditorAttachmentImportTarget target_{editor()};
    AttachmentImportActivity activity_;
    FakeFilePicker files_;
    FakePhotoPicker photos_;
    // Members are built in declaration order: the flow comes after the target, activity and
    // pickers it is given, and the drop target comes last because its callbacks use the composer,
    // the flow and both vectors.
    AttachmentImportFlow flow_{
        {.target = target_, .activity = activity_, .filePicker = files_, .photoPicker = photos_}};
    std::vector<std::optional<AttachmentDropSurface>> hovered_;
    std::vector<QCoro::Task<>> imports_;
    AttachmentDropTarget dropTarget_{
        pane_.get(),
        {.resolveSurface = [this](const QPoint& global) -> std::optional<AttachmentDropSurface> {
             // The point arrives in global coordinates and is mapped into the composer, because
             // rect() is relative to the widget's own top left corner.
             if (composer_->rect().contains(composer_->mapFromGlobal(global))) {
                 return AttachmentDropSurface::composer;
             }
             return std::nullopt;
         },
         .onHoveredSurfaceChanged = [this](std::optional<AttachmentDropSurface> s) { hovered_.push_back(s); },
         .onDropPaths =
             [this](const QStringList& paths, AttachmentDropSurface) {
                 imports_.push_back(flow_.importDroppedPaths(pane_.get(), paths));
             }}};
};

TEST_F(AttachmentDropImportTest, FilesDroppedOnTheComposerAreStoredForTheOpenPromptAndElsewhereNothing)
{
    const QString task = createTask();
    const QString prompt = insertPrompt(task, QStringLiteral("see attached"));
    // The task id serves as the conversation and the prompt id as the dialog, which is why the
    // rows are later looked up by the prompt id.
    runToCompletion(editor().selectConversation(ConversationId(task), DialogId(prompt)));
    const QStringList paths{sourceFile(QStringLiteral("notes.txt"), "notes"),
                            sourceFile(QStringLiteral("photo.png"), "not really a png")};

    dropOn(timeline_, paths);
    EXPECT_TRUE(imports_.empty());
    dropOn(composer_, paths);
    ASSERT_EQ(imports_.size(), 1U);
    runToCompletion(std::move(imports_.front()));
    settle();

    const std::vector<Attachment> rows = attachmentsOf(prompt);
    ASSERT_EQ(rows.size(), 2U);
    // Both sides are made canonical, so a temporary directory reached through a symbolic link
    // still compares equal.
    const QString attachmentsDirectory = QDir(storage_.layout().attachmentsDirectoryPath()).canonicalPath();
    for (const Attachment& row : rows) {
        EXPECT_EQ(row.sourceType, QStringLiteral("drag_drop")) << row.originalFilename.toStdString();
        // canonicalFilePath() is empty for a file that does not exist, so the prefix check below
        // also fails when a row has no stored file.
        const QString stored = QFileInfo(storage_.layout().resolveStoragePath(row.storagePath)).canonicalFilePath();
        // The added slash keeps a sibling directory whose name merely begins the same way from
        // matching.
        EXPECT_TRUE(stored.startsWith(attachmentsDirectory + QLatin1Char('/'))) << stored.toStdString();
    }
    // Counting the whole table shows that the timeline drop left no row under another dialog
    // either: two files, two rows.
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM attachments")), 2);
    // Over the timeline: none; over the composer: the composer, then none again at the drop.
    EXPECT_EQ(hovered_,
              (std::vector<std::optional<AttachmentDropSurface>>{AttachmentDropSurface::composer, std::nullopt}));
}

} // namespace
} // namespace quillory::testing
