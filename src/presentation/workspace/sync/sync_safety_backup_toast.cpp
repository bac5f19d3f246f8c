/*
 * Turns each notice of a written safety backup into a toast and watches the toast controller to
 * see what becomes of it. show() records the toast's id once it is the current one;
 * onToastChanged() notes when another toast takes over and, when none is left, shows the message
 * one more time.
 */
#include "presentation/workspace/sync/sync_safety_backup_toast.h"

#include "application/services/sync/sync_safety_backup_notices.h"
#include "presentation/toast/app_toast_controller.h"
#include "presentation/toast/show_app_toast.h"

#include <QDir>
#include <QWidget>

namespace quillory {

SyncSafetyBackupToast::SyncSafetyBackupToast(SyncSafetyBackupNotices& notices, QWidget& screen)
    : QObject(&screen)
    , toasts_(AppToastController::instance())
    , screen_(&screen)
{
    connect(&notices, &SyncSafetyBackupNotices::written, this,
            [this](const QString& archivePath, qint64 deleted, qint64 library) {
                show(message(archivePath, deleted, library));
            });
    connect(&toasts_, &AppToastController::changed, this, &SyncSafetyBackupToast::onToastChanged);
}

QString SyncSafetyBackupToast::message(const QString& archivePath, qint64 deletedTasksAndPrompts,
                                       qint64 libraryTasksAndPrompts)
{
    // The path is filled in last, so a "%1" within it is not taken for a placeholder.
    return QStringLiteral("Sync is removing %1 of your %2 tasks and prompts, deleted in the cloud. A safety backup "
                          "of your library was saved first: %3")
        .arg(deletedTasksAndPrompts)
        .arg(libraryTasksAndPrompts)
        .arg(QDir::toNativeSeparators(archivePath));
}

void SyncSafetyBackupToast::show(const QString& message)
{
    // Cleared before the toast is requested, so that a change signal sent during that call finds
    // nothing to follow and onToastChanged() returns at once.
    displaced_ = false;
    shown_.reset();
    showAppToast(screen_, message, AppToastTone::info, durationMs);
    const std::optional<AppToastEntry>& current = toasts_.current();
    if (current && current->message == message) {
        shown_ = message;
        shownId_ = current->id;
    }
}

void SyncSafetyBackupToast::onToastChanged()
{
    if (!shown_) {
        return;
    }
    const std::optional<AppToastEntry>& current = toasts_.current();
    if (current && current->id != shownId_) {
        displaced_ = true;
        return;
    }
    if (!current) {
        // Copied before the reset, because show() clears the member as well. A toast that went
        // without being displaced has had its turn and is not repeated.
        const std::optional<QString> again = displaced_ ? shown_ : std::nullopt;
        shown_.reset();
        if (again) {
            show(*again);
            // The repeat is not followed, which limits a notice to one repeat.
            shown_.reset();
        }
    }
}

} // namespace quillory
