#pragma once

#include "application/services/sync/sync_resolution_state_controller.h"
#include "presentation/workspace/sync/library_resolution_context.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace quillory {

// What the user chose in the library resolution dialog.
enum class SyncRepairDialogAction { useLocalLibraryAsCloud, replaceLibraryFromCloud, createBackup, keepWorkingOffline };

// The dialog in which the user decides how a paused sync goes on: which library becomes the source
// of truth, or how a library the cloud has moved past is repaired, with what is known of both.
// Escape, "Cancel" and closing it choose nothing.
class LibraryResolutionDialog {
public:
    LibraryResolutionDialog() = delete;

    static QCoro::Task<std::optional<SyncRepairDialogAction>> ask(QWidget* parent, SyncResolutionStateReason reason,
                                                                  LibraryResolutionContext context);
};

} // namespace quillory
