#pragma once

#include "presentation/platform/external_url_open_result.h"

#include <QUrl>

#include <qcoro/qcorotask.h>

namespace quillory {

class ExternalUrlOpener;

// Opens links in the browser. Only web addresses are handed over: a link in a note or a feed must
// never start a local program, open a local file or compose mail behind the user's back.
class ExternalUrlOpenService {
public:
    explicit ExternalUrlOpenService(ExternalUrlOpener& opener);

    static QString refusalMessage() { return QStringLiteral("Only http and https links can be opened."); }
    // An http or https address with a host.
    static bool supports(const QUrl& url);

    QCoro::Task<ExternalUrlOpenResult> open(QUrl url);

private:
    ExternalUrlOpener& opener_;
};

} // namespace quillory
