#pragma once

#include "presentation/platform/external_url_open_result.h"

#include <QUrl>

namespace quillory {

// Hands a web address to the system's browser. Views go through this so that tests can record
// what would have been opened without starting a browser.
class ExternalUrlOpener {
public:
    virtual ~ExternalUrlOpener() = default;
    virtual ExternalUrlOpenResult open(const QUrl& url) = 0;
};

} // namespace quillory
