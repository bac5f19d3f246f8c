#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quillory {

// Whether the update file that a zsync address names can be downloaded, and what was learnt on
// the way (both addresses and status codes, for the log).
struct LinuxAppImageUpdateRemoteProbeResult {
    bool reachable = false;
    std::optional<QUrl> zsyncUri;
    std::optional<QUrl> targetUri;
    std::optional<int> zsyncStatusCode;
    std::optional<int> targetStatusCode;
    std::optional<QString> reason;
};

} // namespace quillory
