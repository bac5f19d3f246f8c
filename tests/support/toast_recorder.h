/*
 * Listens to the process-wide toast controller and copies its current entry at each change. The
 * channel is cleared at both ends of the recorder's life, so toasts do not carry over from one
 * test to the next.
 */
#pragma once

#include "presentation/toast/app_toast_controller.h"

#include <QObject>

#include <vector>

namespace quillory::testing {

// Every toast the process's toast channel shows while the recorder lives, in order.
class ToastRecorder {
public:
    ToastRecorder()
    {
        // Clearing comes before connecting, so this change is not observed.
        AppToastController::instance().clear(false);
        connection_ = QObject::connect(&AppToastController::instance(), &AppToastController::changed, [this] {
            // A change may leave no toast showing, as a clear does; nothing is recorded then.
            if (const std::optional<AppToastEntry>& shown = AppToastController::instance().current()) {
                entries.push_back(*shown);
            }
        });
    }
    ~ToastRecorder()
    {
        // The lambda holds `this` and has no context object to end the connection, so it must be
        // cut before the clear and before `entries` goes.
        QObject::disconnect(connection_);
        AppToastController::instance().clear(false);
    }
    // A copy would share the connection while the lambda kept filling the original.
    ToastRecorder(const ToastRecorder&) = delete;
    ToastRecorder& operator=(const ToastRecorder&) = delete;

    std::vector<QString> messages() const
    {
        std::vector<QString> texts;
        for (const AppToastEntry& entry : entries) {
            texts.push_back(entry.message);
        }
        return texts;
    }

    std::vector<AppToastEntry> entries;

private:
    QMetaObject::Connection connection_;
};

} // namespace quillory::testing
