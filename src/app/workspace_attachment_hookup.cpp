/*
 * Connects the attachment services of a workspace to the widgets of its screen. Files come in by
 * two ways, a drop on the pane or an attach command, and both run an import flow as a task of the
 * workspace. Attachments already stored are shown on the timeline's cards through a feed, and
 * clicks on their tiles go to an actions object. The callbacks can run after the pane or the feed
 * has gone, so they hold guarded pointers and check them first.
 */
#include "app/workspace_attachment_hookup.h"

#include "app/workspace_attachment_services.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_attachment_operations.h"
#include "application/workspace/pane/dialog_attachment_feed.h"
#include "application/workspace/pane/task_pane_content_controller.h"
#include "application/workspace/workspace_pane_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/workspace/attachments/attachment_drop_target.h"
#include "presentation/workspace/attachments/attachment_import_flow.h"
#include "presentation/workspace/attachments/attachment_strip_model.h"
#include "presentation/workspace/attachments/attachment_tile_actions.h"
#include "presentation/workspace/composer/composer_panel.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/pane/workspace_pane.h"
#include "presentation/workspace/timeline/dialog_timeline_view.h"
#include "presentation/workspace/workspace_screen.h"

#include <QPointer>

namespace quillory {

// As a child of the screen this object is deleted with it. The pane is searched for among the
// screen's descendants and may be absent.
WorkspaceAttachmentHookup::WorkspaceAttachmentHookup(WorkspaceScope& workspace, WorkspaceScreen& screen)
    : QObject(&screen)
    , workspace_(workspace)
    , screen_(screen)
    , pane_(screen.findChild<WorkspacePane*>())
{
    // Connected before the check for a pane, so handleCommand can be called without one and checks
    // for itself.
    connect(&screen.controller().pane(), &WorkspacePaneController::commandRequested, this,
            &WorkspaceAttachmentHookup::handleCommand);
    if (pane_ == nullptr) {
        return;
    }
    // A guarded copy for the callbacks: it turns null when the pane is deleted, which the plain
    // member does not.
    QPointer<WorkspacePane> pane(pane_);
    AttachmentImportFlow& flow = workspace_.attachments().importFlow();
    dropTarget_ = new AttachmentDropTarget(
        pane_, {
                   .resolveSurface = [this](const QPoint& globalPosition) { return surfaceAt(globalPosition); },
                   .onHoveredSurfaceChanged =
                       [pane](std::optional<AttachmentDropSurface> surface) {
                           if (!pane.isNull()) {
                               pane->setHoveredDropSurface(surface);
                           }
                       },
                   .onDropPaths =
                       [this, pane, &flow](const QStringList& paths, AttachmentDropSurface) {
                           if (pane.isNull()) {
                               return;
                           }
                           // The paths are copied into the task, since the import goes on after
                           // the drop event has ended.
                           workspace_.start([pane, &flow, paths] { return flow.importDroppedPaths(pane, paths); });
                       },
               });
    // The composer's editor would take a dropped file as its name in the text.
    if (ComposerTextEditor* editor = pane_->composer()->editor()) {
        dropTarget_->watchChild(editor);
        dropTarget_->watchChild(editor->viewport());
    }
    pane_->setAttachmentImportActivity(workspace_.attachments().importActivity());
    connectCardStrips();
}

// Called from the constructor once a pane is known to exist; a pane without a timeline gets no
// feed and no tile actions.
void WorkspaceAttachmentHookup::connectCardStrips()
{
    DialogTimelineView* timeline = pane_->timeline();
    if (timeline == nullptr) {
        return;
    }
    WorkspaceAttachmentServices& services = workspace_.attachments();
    feed_ = new DialogAttachmentFeed(workspace_.repositories().attachments, this);
    timeline->setCardAttachments(*feed_, services.thumbnails());
    QPointer<DialogAttachmentFeed> feed(feed_);
    ConversationEditorService& editor = workspace_.editor();
    // The tile is looked up by id when an action needs it, so it reflects the feed's rows at that
    // moment and not those at the time of connecting.
    auto* actions = new AttachmentTileActions(
        *timeline,
        [feed](const QString& attachmentId) -> std::optional<AttachmentStripTile> {
            // A feed that is gone and an id it does not know end the same way, with no tile.
            const std::optional<Attachment> row = feed.isNull() ? std::nullopt : feed->attachmentById(attachmentId);
            if (!row.has_value()) {
                return std::nullopt;
            }
            // One row goes in, so the front tile is the one for this attachment.
            return AttachmentStripModel::tilesFor({*row}, true).front();
        },
        AttachmentTileActions::Services{
            .openService = services.openService(),
            // Read when the copy runs, so the folder may be chosen after the window came up.
            .download =
                [&services](const QString& fileName, const QString& storagePath) {
                    return services.downloader().download(fileName, storagePath);
                },
            .removeAttachment = [&editor](QString attachmentId) -> QCoro::Task<> {
                QCoro::Task<> removing = editor.attachments().removeAttachment(attachmentId);
                co_await std::move(removing);
            },
        });
    // The first argument is ignored, as the attachment's id is enough to find its row. With
    // actions as the context, the connection ends when that object does.
    connect(timeline, &DialogTimelineView::attachmentActionRequested, actions,
            [actions](const QString&, const QString& attachmentId, AttachmentStripAction action) {
                actions->start(action, attachmentId);
            });
}

void WorkspaceAttachmentHookup::handleCommand(PaneCommand command)
{
    // The signal carries the other pane commands too; those are left alone here.
    if ((command != PaneCommand::attachFiles && command != PaneCommand::attachPhoto) || pane_ == nullptr) {
        return;
    }
    QPointer<WorkspacePane> pane(pane_);
    QPointer<ComposerTextEditor> editor(pane_->composer()->editor());
    // Read before the picker opens, because a dialog takes the focus away and the answer would
    // then be false.
    const bool restoreFocus = editor != nullptr && editor->hasFocus();
    AttachmentImportFlow& flow = workspace_.attachments().importFlow();
    workspace_.start([command, pane, editor, restoreFocus, &flow]() -> QCoro::Task<> {
        // The task may start after the pane has gone, so the guarded pointer is checked again
        // here.
        if (pane.isNull()) {
            co_return;
        }
        if (command == PaneCommand::attachFiles) {
            QCoro::Task<> import = flow.importPickedFiles(pane, editor, restoreFocus);
            co_await std::move(import);
        } else {
            QCoro::Task<> import = flow.importPickedPhoto(pane, editor, restoreFocus);
            co_await std::move(import);
        }
    });
}

// Answers which target lies under a point in screen coordinates, or none. The order of the two
// tests decides where the areas overlap.
std::optional<AttachmentDropSurface> WorkspaceAttachmentHookup::surfaceAt(const QPoint& globalPosition) const
{
    // The open prompt's card first: files over it go to that prompt even where the composer is
    // laid over the timeline's end.
    TaskPaneContentController* content = screen_.controller().paneContent();
    // Without an open prompt, or with a hidden timeline, just the composer can be hit.
    const std::optional<QString> active = content != nullptr ? content->activeDialogId() : std::nullopt;
    DialogTimelineView* timeline = pane_->timeline();
    if (active && timeline != nullptr && timeline->isVisible()) {
        // The card's rectangle is in screen coordinates, like the pointer, and may be absent.
        const std::optional<QRect> card = timeline->globalCardRect(*active);
        // Only the part of the card on screen: the rest lies under the timeline's edges.
        const QRect shown(timeline->viewport()->mapToGlobal(QPoint(0, 0)), timeline->viewport()->size());
        // With a viewport from y 100 to 599 and a card from 550 to 700, the part that counts is
        // 550 to 599, so a pointer at 620 misses the card and falls through to the composer's
        // test.
        if (card && card->intersected(shown).contains(globalPosition)) {
            return AttachmentDropSurface::selectedDialog;
        }
    }
    ComposerPanel* composer = pane_->composer();
    // The composer's own rectangle starts at its top left corner, so it is moved to screen
    // coordinates before the comparison. A hidden composer takes no files.
    if (composer->isVisible() &&
        QRect(composer->mapToGlobal(QPoint(0, 0)), composer->size()).contains(globalPosition)) {
        return AttachmentDropSurface::composer;
    }
    return std::nullopt;
}

} // namespace quillory
