#pragma once

#include <QString>

namespace quillory {

// The name under which a copy of an attachment is saved in the Downloads folder. The name comes
// from a library row, which a backup or a synced device may have filled with anything, so only
// its last path segment is kept and nothing in it can lead out of the folder.
class DownloadFileName {
public:
    DownloadFileName() = delete;

    static constexpr QLatin1String kFallback{"attachment"};

    // The last segment after "/" or "\", without control characters; the fallback when that is
    // empty, "." or "..".
    static QString sanitize(const QString& rowFileName);
    // The name's attempt-th alternative: "notes (1).txt", "README (2)", ".env (1)". Attempt 0 is
    // the name itself. The extension is the last dot suffix, unless the only dot leads the name.
    static QString numbered(const QString& fileName, int attempt);
};

} // namespace quillory
