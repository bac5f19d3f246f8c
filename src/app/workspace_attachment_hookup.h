#pragma once

#include "application/workspace/pane_command.h"

#include <QObject>
#include <QPoint>

#include <optional>

namespace quillory {

class AttachmentDropTarget;
class DialogAttachmentFeed;
class WorkspacePane;
class WorkspaceScope;
class WorkspaceScreen;
enum class AttachmentDropSurface;

// Connects the workspace's attachments to its task pane: the attach and photo requests (the
// composer's buttons and the shortcuts) open the pickers, and files dropped on the composer or on
// the open prompt's card are attached to the open prompt. Every import runs as background work of
// the workspace scope, so a shutdown waits for it. The prompt cards show their attachment strips
// from a feed of the rows of the cards in view, and their tiles open, download and remove
// through the workspace's services.
class WorkspaceAttachmentHookup final : public QObject {
    Q_OBJECT

public:
    WorkspaceAttachmentHookup(WorkspaceScope& workspace, WorkspaceScreen& screen);

private:
    void handleCommand(PaneCommand command);
    void connectCardStrips();
    std::optional<AttachmentDropSurface> surfaceAt(const QPoint& globalPosition) const;

    WorkspaceScope& workspace_;
    WorkspaceScreen& screen_;
    WorkspacePane* pane_;
    AttachmentDropTarget* dropTarget_ = nullptr;
    DialogAttachmentFeed* feed_ = nullptr;
};

} // namespace quillory
