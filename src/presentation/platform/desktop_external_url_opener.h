#pragma once

#include "presentation/platform/external_url_opener.h"

namespace quillory {

// Opens http and https addresses with the desktop's browser; any other scheme is refused, since
// an address from a feed must never launch a local program or file.
class DesktopExternalUrlOpener final : public ExternalUrlOpener {
public:
    // The process's opener, created on first use and never destroyed.
    static DesktopExternalUrlOpener& instance();

    ExternalUrlOpenResult open(const QUrl& url) override;

    // The refusal for an address this opener will not hand over; none when it may.
    static std::optional<QString> refusalFor(const QUrl& url);
};

} // namespace quillory
