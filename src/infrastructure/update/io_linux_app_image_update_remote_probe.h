#pragma once

#include "infrastructure/update/linux_app_image_update_remote_probe.h"

namespace quillory {

// Reads the zsync file's "URL" header and asks for the file it names (HEAD, else a one-byte
// ranged GET). Each probe has an HTTP client of its own, dropped with its requests at the end.
// Only addresses UpdateAddressPolicy allows are fetched, redirects included, at most 5 of them.
class IoLinuxAppImageUpdateRemoteProbe final : public LinuxAppImageUpdateRemoteProbe {
public:
    static constexpr qsizetype zsyncMetadataLimit = 65536;
    static constexpr int redirectLimit = 5;

    QCoro::Task<LinuxAppImageUpdateRemoteProbeResult> validateZsyncTarget(const QUrl& zsyncUri,
                                                                          std::chrono::milliseconds timeout) override;

    // The address of the "URL" header of zsync metadata, resolved against the zsync address.
    static std::optional<QUrl> targetFromMetadata(const QString& metadata, const QUrl& zsyncUri);
};

} // namespace quillory
