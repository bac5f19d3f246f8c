/*
 * Lets only web addresses through to the opener it was given, which it holds by reference and
 * which must therefore outlive it.
 */
#include "presentation/platform/external_url_open_service.h"

#include "presentation/platform/external_url_opener.h"

namespace quillory {

ExternalUrlOpenService::ExternalUrlOpenService(ExternalUrlOpener& opener)
    : opener_(opener)
{
}

bool ExternalUrlOpenService::supports(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // The host check turns away an http address that has only a path; mailto and file addresses
    // already fail on their scheme.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QCoro::Task<ExternalUrlOpenResult> ExternalUrlOpenService::open(QUrl url)
{
    if (!supports(url)) {
        co_return ExternalUrlOpenResult{.opened = false, .message = refusalMessage()};
    }
    co_return opener_.open(url);
}

} // namespace quillory
