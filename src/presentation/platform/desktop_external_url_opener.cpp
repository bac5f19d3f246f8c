/*
 * Checks an address with refusalFor() first and passes only an accepted one to QDesktopServices,
 * turning a refusal or a failed launch into a message for the user.
 */
#include "presentation/platform/desktop_external_url_opener.h"

#include "presentation/platform/external_url_open_service.h"

#include <QDesktopServices>

namespace quillory {

DesktopExternalUrlOpener& DesktopExternalUrlOpener::instance()
{
    static DesktopExternalUrlOpener opener;
    return opener;
}

std::optional<QString> DesktopExternalUrlOpener::refusalFor(const QUrl& url)
{
    if (!ExternalUrlOpenService::supports(url)) {
        return ExternalUrlOpenService::refusalMessage();
    }
    return std::nullopt;
}

ExternalUrlOpenResult DesktopExternalUrlOpener::open(const QUrl& url)
{
    if (std::optional<QString> refusal = refusalFor(url)) {
        return {.opened = false, .message = std::move(refusal)};
    }
    // False means the desktop did not take the request; true says only that it was handed over,
    // not that a page loaded.
    if (!QDesktopServices::openUrl(url)) {
        return {.opened = false, .message = QStringLiteral("Could not open %1.").arg(url.toString())};
    }
    return {.opened = true, .message = std::nullopt};
}

} // namespace quillory
