#pragma once

#include "domain/models/attachment_import_source.h"
#include "presentation/platform/picked_file.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace quillory {

class AttachmentImportActivity;
class AttachmentImportTarget;
class FilePicker;
class PhotoPicker;

// Brings files into the prompt open in the composer: from the file picker, the photo picker or a
// drop on the pane. It opens the pickers, makes sure the prompt has its row, counts the running
// import for the prompt's busy state, gives the keyboard focus back to the composer after a
// picker, and reports failures as one error toast. Storing files and rows is the editor's.
//
// Hook-up: one instance per workspace screen (the pane owns it).
//  - composer attach button:      importPickedFiles(pane, composerEditor, true)
//  - composer photos button:      reasserter.cancelAll(), then
//                                 importPickedPhoto(pane, composerEditor, true, reasserter.hook())
//  - attach files / photo keys:   the same with restoreFocus = composerEditor->hasFocus(), no hook
//  - AttachmentDropTarget's drop: importDroppedPaths(pane, paths)
// `context` is the calling view: while it exists, toasts show and focus returns; once it is gone
// the import ends silently. The returned tasks never throw; start them as background work of the
// workspace scope (WorkspaceScope::start) so that shutdown waits for them.
class AttachmentImportFlow {
public:
    struct Services {
        // Usually an EditorAttachmentImportTarget over the workspace's editor.
        AttachmentImportTarget& target;
        AttachmentImportActivity& activity;
        FilePicker& filePicker;
        PhotoPicker& photoPicker;
    };
    // Called with 160, 320 and 640 (ms) after a picker closed, for delayed focus re-asserts.
    using DelayedFocusReassert = std::function<void(int delayMs)>;

    explicit AttachmentImportFlow(Services services);

    QCoro::Task<> importPickedFiles(QWidget* context, QWidget* focusTarget, bool restoreFocus);
    QCoro::Task<> importPickedPhoto(QWidget* context, QWidget* focusTarget, bool restoreFocus,
                                    DelayedFocusReassert scheduleDelayedFocusReassert = {});
    // Empty paths are dropped; nothing happens when none is left.
    QCoro::Task<> importDroppedPaths(QWidget* context, QStringList paths);

    // The import source of a picked file: a file with a path is copied from it, one without is
    // read into memory first.
    static AttachmentImportSource sourceForFile(const PickedFile& file, const QString& origin);
    // Focuses `focusTarget` now and once more after the next frame, should a closing native
    // window have taken the focus back meanwhile.
    static void restoreComposerFocus(QWidget* context, QWidget* focusTarget);

private:
    struct PickerMessages {
        QString unavailable;
        QString unsupported;
        QString failed;
    };

    // Runs `import` counted for the active prompt (untracked without one).
    QCoro::Task<> runTracked(QWidget* context, int count, bool ensureDialogFirst,
                             std::function<QCoro::Task<>()> import);
    QCoro::Task<> ensureDialogAndFrame(QWidget* context);
    static void reportFailure(QWidget* context, std::exception_ptr failure, const PickerMessages& messages);
    static void afterPicker(QWidget* context, QWidget* focusTarget, bool restoreFocus,
                            const DelayedFocusReassert& scheduleDelayedFocusReassert);

    Services services_;
};

} // namespace quillory
