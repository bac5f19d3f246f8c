#pragma once

#include <QString>
#include <QUrl>

namespace quillory {

// A newer release and the page it is downloaded from.
struct UpdateOffer {
    // As ReleaseVersion writes it, e.g. "2.0.0+5".
    QString latestVersion;
    QUrl downloadUri;

    bool operator==(const UpdateOffer&) const = default;
};

} // namespace quillory
