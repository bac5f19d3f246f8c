#pragma once

#include "presentation/toast/app_toast_controller.h"

class QWidget;

namespace quillory {

// The one call every view uses to report an outcome. `context` is the calling view; when it is
// gone (null, e.g. a QPointer after a wait) nothing is shown.
void showAppToast(const QWidget* context, const QString& message, AppToastTone tone = AppToastTone::info,
                  int durationMs = AppToastController::defaultDurationMs);

// Hides the toast shown, if the calling view still exists.
void clearAppToast(const QWidget* context);

} // namespace quillory
