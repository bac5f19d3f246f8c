/*
 * Forwards to the process-wide toast controller unless the context is null; the context serves for
 * that test and nothing else.
 */
#include "presentation/toast/show_app_toast.h"

namespace quillory {

void showAppToast(const QWidget* context, const QString& message, AppToastTone tone, int durationMs)
{
    if (context == nullptr) {
        return;
    }
    AppToastController::instance().show(message, durationMs, tone);
}

void clearAppToast(const QWidget* context)
{
    if (context == nullptr) {
        return;
    }
    AppToastController::instance().clear();
}

} // namespace quillory
