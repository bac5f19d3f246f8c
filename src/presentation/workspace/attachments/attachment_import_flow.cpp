/*
 * Runs the attachment imports that start from a file picker, a photo picker or a drop. Each import
 * goes through runTracked, which registers it with the activity service for its whole length, and
 * ends in the import target, which takes either sources or paths. The coroutines hold widgets in
 * QPointers, because a widget can be destroyed while one is suspended. Exceptions that reach the
 * entry points end there as a toast, so callers do not see them. The flow object itself must
 * outlive its running imports.
 */
#include "presentation/workspace/attachments/attachment_import_flow.h"

#include "application/services/attachments/attachment_import_activity.h"
#include "application/services/attachments/attachment_import_target.h"
#include "application/services/editor/editor_attachment_operations.h"
#include "presentation/platform/file_picker.h"
#include "presentation/platform/photo_picker.h"
#include "presentation/platform/platform_picker_error.h"
#include "presentation/toast/show_app_toast.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace quillory {
namespace {

const QString kFilePickerOrigin = QStringLiteral("file_picker");
const QString kPhotoPickerOrigin = QStringLiteral("photo_picker");
// Passed one by one to the caller's callback, which does the waiting; no timer is started for them
// here.
constexpr int kDelayedFocusReassertsMs[] = {160, 320, 640};

// Lets the frame that shows the busy state (or the new prompt) be painted before the work goes on.
QCoro::Task<> endOfFrame()
{
    // Even a sleep of zero goes through the event loop, which gives pending paint events a chance
    // to run.
    QCoro::Task<> frame = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(frame);
}

} // namespace

AttachmentImportFlow::AttachmentImportFlow(Services services)
    : services_(services)
{
}

// The import is tracked from before the picker opens, with a count of 1 because the number of
// files is not known yet. The dialog is not ensured up front, so closing the picker without a
// choice creates none.
QCoro::Task<> AttachmentImportFlow::importPickedFiles(QWidget* context, QWidget* focusTarget, bool restoreFocus)
{
    QPointer<QWidget> view(context);
    QPointer<QWidget> focus(focusTarget);
    const PickerMessages messages{QStringLiteral("Could not open the system file picker."),
                                  QStringLiteral("Could not open the system file picker on this platform."),
                                  QStringLiteral("Could not attach the selected files.")};
    try {
        QCoro::Task<> tracked = runTracked(view, 1, false, [this, view, focus, restoreFocus]() -> QCoro::Task<> {
            QList<PickedFile> files;
            try {
                QCoro::Task<QList<PickedFile>> pick = services_.filePicker.pickFiles(view);
                files = co_await std::move(pick);
            } catch (...) {
                // Focus returns on failure too; rethrowing then lets the outer handler choose the
                // message.
                afterPicker(view, focus, restoreFocus, {});
                throw;
            }
            afterPicker(view, focus, restoreFocus, {});
            // Stops when nothing was picked or the view went away while the picker was open.
            if (view.isNull() || files.isEmpty()) {
                co_return;
            }
            QCoro::Task<> ensured = ensureDialogAndFrame(view);
            co_await std::move(ensured);
            std::vector<AttachmentImportSource> sources;
            for (const PickedFile& file : files) {
                sources.push_back(sourceForFile(file, kFilePickerOrigin));
            }
            QCoro::Task<> attach = services_.target.attachSources(std::move(sources));
            co_await std::move(attach);
        });
        co_await std::move(tracked);
    } catch (...) {
        reportFailure(view, std::current_exception(), messages);
    }
}

// Works like importPickedFiles for at most one photo, and also hands the delayed focus callback to
// afterPicker.
QCoro::Task<> AttachmentImportFlow::importPickedPhoto(QWidget* context, QWidget* focusTarget, bool restoreFocus,
                                                      DelayedFocusReassert scheduleDelayedFocusReassert)
{
    QPointer<QWidget> view(context);
    QPointer<QWidget> focus(focusTarget);
    const PickerMessages messages{QStringLiteral("Could not open the system photo picker."),
                                  QStringLiteral("Could not open the system photo picker on this platform."),
                                  QStringLiteral("Could not attach the selected photo.")};
    try {
        QCoro::Task<> tracked = runTracked(
            view, 1, false, [this, view, focus, restoreFocus, scheduleDelayedFocusReassert]() -> QCoro::Task<> {
                std::optional<PickedFile> photo;
                try {
                    QCoro::Task<std::optional<PickedFile>> pick = services_.photoPicker.pickPhoto(view);
                    photo = co_await std::move(pick);
                } catch (...) {
                    afterPicker(view, focus, restoreFocus, scheduleDelayedFocusReassert);
                    throw;
                }
                afterPicker(view, focus, restoreFocus, scheduleDelayedFocusReassert);
                if (view.isNull() || !photo.has_value()) {
                    co_return;
                }
                QCoro::Task<> ensured = ensureDialogAndFrame(view);
                co_await std::move(ensured);
                std::vector<AttachmentImportSource> sources{sourceForFile(*photo, kPhotoPickerOrigin)};
                QCoro::Task<> attach = services_.target.attachSources(std::move(sources));
                co_await std::move(attach);
            });
        co_await std::move(tracked);
    } catch (...) {
        reportFailure(view, std::current_exception(), messages);
    }
}

QCoro::Task<> AttachmentImportFlow::importDroppedPaths(QWidget* context, QStringList paths)
{
    QPointer<QWidget> view(context);
    // Empty paths go first, so the tracked count matches what is attached: three paths with one
    // empty count as 2.
    paths.removeIf([](const QString& path) { return path.isEmpty(); });
    if (paths.isEmpty()) {
        co_return;
    }
    try {
        // The files are already known here, so runTracked is told to ensure the dialog before the
        // attaching starts.
        QCoro::Task<> tracked = runTracked(view, int(paths.size()), true, [this, paths]() -> QCoro::Task<> {
            QCoro::Task<> attach = services_.target.attachPaths(paths);
            co_await std::move(attach);
        });
        co_await std::move(tracked);
    } catch (...) {
        if (!view.isNull()) {
            showAppToast(view, QStringLiteral("Could not attach the dropped files."), AppToastTone::error);
        }
    }
}

// Fills exactly one of sourcePath and bytes: the path when the picker gave one, otherwise the
// content.
AttachmentImportSource AttachmentImportFlow::sourceForFile(const PickedFile& file, const QString& origin)
{
    const QString lastSegment = file.path.section(QLatin1Char('/'), -1);
    QString name = file.name;
    // The picker's name stands when the path also ends in a file name. For a path such as "/tmp/",
    // or none, the name is derived from the path first, and the picker's name is used again if
    // that gives nothing.
    if (name.isEmpty() || lastSegment.isEmpty()) {
        name = EditorAttachmentOperations::fileNameOfPath(file.path);
    }
    if (name.isEmpty()) {
        name = file.name;
    }
    AttachmentImportSource source{.fileName = name,
                                  .sourcePath = std::nullopt,
                                  .bytes = std::nullopt,
                                  .mimeType = file.mimeType,
                                  .sourceType = origin};
    if (file.path.isEmpty()) {
        // Without a path or a reader the source carries empty bytes, not a missing value.
        source.bytes = file.readBytes ? file.readBytes() : QByteArray();
    } else {
        source.sourcePath = file.path;
    }
    return source;
}

// Sets the focus at once and checks again on the next turn of the event loop, in case something
// took it in between.
void AttachmentImportFlow::restoreComposerFocus(QWidget* context, QWidget* focusTarget)
{
    if (context == nullptr || focusTarget == nullptr) {
        return;
    }
    focusTarget->setFocus(Qt::OtherFocusReason);
    QPointer<QWidget> view(context);
    // With focusTarget as the timer's context the call is dropped if that widget is destroyed, so
    // its raw pointer can be captured; the view needs its own guard.
    QTimer::singleShot(0, focusTarget, [view, focusTarget] {
        if (!view.isNull() && !focusTarget->hasFocus()) {
            focusTarget->setFocus(Qt::OtherFocusReason);
        }
    });
}

// Wraps an import in the activity service. Captures of a coroutine lambda belong to the closure
// and not to the coroutine, so each closure passed along must live until its run has finished.
QCoro::Task<> AttachmentImportFlow::runTracked(QWidget* context, int count, bool ensureDialogFirst,
                                               std::function<QCoro::Task<>()> import)
{
    QPointer<QWidget> view(context);
    // Read before anything is awaited, so the activity stays with the dialog active at the start,
    // even if another becomes active meanwhile.
    const QString dialogId = services_.target.activeDialogId();
    QCoro::Task<> tracked =
        services_.activity.track(dialogId, count, [this, view, ensureDialogFirst, import]() -> QCoro::Task<> {
            if (ensureDialogFirst) {
                QCoro::Task<> ensured = ensureDialogAndFrame(view);
                co_await std::move(ensured);
            }
            QCoro::Task<> run = import();
            co_await std::move(run);
            // Still inside the tracked call, so the activity lasts until this turn of the event
            // loop has passed.
            if (!view.isNull()) {
                QCoro::Task<> frame = endOfFrame();
                co_await std::move(frame);
            }
        });
    co_await std::move(tracked);
}

QCoro::Task<> AttachmentImportFlow::ensureDialogAndFrame(QWidget* context)
{
    QPointer<QWidget> view(context);
    // The dialog is ensured even when the view is gone; just the wait for a frame is skipped.
    QCoro::Task<> ensured = services_.target.ensureActiveDialogExists();
    co_await std::move(ensured);
    if (!view.isNull()) {
        QCoro::Task<> frame = endOfFrame();
        co_await std::move(frame);
    }
}

void AttachmentImportFlow::reportFailure(QWidget* context, std::exception_ptr failure, const PickerMessages& messages)
{
    // Callers pass a QPointer, which converts to null once the widget is destroyed; there is then
    // nowhere to show a toast.
    if (context == nullptr) {
        return;
    }
    QString message = messages.failed;
    try {
        // Rethrown to sort the failure by type. Clauses are tried in order, and a failure of
        // another type, such as one from attaching, keeps the general message.
        std::rethrow_exception(failure);
    } catch (const UnsupportedOperationError&) {
        message = messages.unsupported;
    } catch (const PlatformPickerError&) {
        message = messages.unavailable;
    } catch (...) {
    }
    showAppToast(context, message, AppToastTone::error);
}

// Callers run this once the picker has closed or failed, before they look at the result, so focus
// returns even when nothing was picked.
void AttachmentImportFlow::afterPicker(QWidget* context, QWidget* focusTarget, bool restoreFocus,
                                       const DelayedFocusReassert& scheduleDelayedFocusReassert)
{
    if (!restoreFocus) {
        return;
    }
    restoreComposerFocus(context, focusTarget);
    // An empty callback means no delayed attempts. A given one is called for each delay even if
    // the widgets are already gone, as just restoreComposerFocus checks them.
    if (scheduleDelayedFocusReassert) {
        for (const int delayMs : kDelayedFocusReassertsMs) {
            scheduleDelayedFocusReassert(delayMs);
        }
    }
}

} // namespace quillory
