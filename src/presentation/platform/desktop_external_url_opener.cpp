#include "presentation/platform/desktop_external_url_opener.h"

#include <QDesktopServices>

namespace quillory {

DesktopExternalUrlOpener& DesktopExternalUrlOpener::instance()
{
    static DesktopExternalUrlOpener opener;
    return opener;
}

std::optional<QString> DesktopExternalUrlOpener::refusalFor(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        return QStringLiteral("Only web addresses (http or https) can be opened.");
    }
    return std::nullopt;
}

ExternalUrlOpenResult DesktopExternalUrlOpener::open(const QUrl& url)
{
    if (std::optional<QString> refusal = refusalFor(url)) {
        return {.opened = false, .message = std::move(refusal)};
    }
    if (!QDesktopServices::openUrl(url)) {
        return {.opened = false, .message = std::nullopt};
    }
    return {.opened = true, .message = std::nullopt};
}

} // namespace quillory
