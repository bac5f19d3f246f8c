#pragma once

#include "core/utils/search_text_range.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillory {

// How the find-in-view query is read.
struct TextQueryMatchOptions {
    bool regex = false;
    bool caseSensitive = false;
    bool wholeWord = false;

    bool operator==(const TextQueryMatchOptions&) const = default;
};

// The ranges of a find-in-view query in one text, in increasing start, or the reason there are none.
struct TextQueryMatchResult {
    QList<SearchTextRange> ranges;
    std::optional<QString> error;

    bool operator==(const TextQueryMatchResult&) const = default;
};

} // namespace quillory
