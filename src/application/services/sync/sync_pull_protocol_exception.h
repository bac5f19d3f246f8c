#pragma once

#include "core/quillory_error.h"

namespace quillory {

// A page of the change feed that breaks the feed's rules (commit ids that do not advance, a next
// cursor that does not match): nothing of the page is applied.
class SyncPullProtocolException : public QuilloryError {
public:
    explicit SyncPullProtocolException(QString detail)
        : QuilloryError(QStringLiteral("invalid sync pull page: ") + detail)
        , detail_(std::move(detail))
    {
    }

    // The rule that was broken, without the prefix.
    const QString& detail() const noexcept { return detail_; }

private:
    QString detail_;
};

} // namespace quillory
