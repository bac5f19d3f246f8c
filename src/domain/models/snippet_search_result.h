#pragma once

#include <QString>

namespace quillory {

// One hit of the search box on a snippet; the preview may hold the same marks as a prompt hit's.
struct SnippetSearchResult {
    QString snippetId;
    QString title;
    QString preview;

    QString stableKey() const { return QStringLiteral("snippet:") + snippetId; }

    bool operator==(const SnippetSearchResult&) const = default;
};

} // namespace quillory
