#pragma once

#include "infrastructure/update/linux_app_image_update_remote_probe_result.h"

#include <qcoro/qcorotask.h>

#include <chrono>

namespace quillory {

// Confirms, before the user is told of an AppImage update, that its file can really be fetched.
class LinuxAppImageUpdateRemoteProbe {
public:
    virtual ~LinuxAppImageUpdateRemoteProbe() = default;
    virtual QCoro::Task<LinuxAppImageUpdateRemoteProbeResult>
    validateZsyncTarget(const QUrl& zsyncUri, std::chrono::milliseconds timeout) = 0;
};

} // namespace quillory
