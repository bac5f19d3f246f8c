#pragma once

#include "core/utils/search_text_range.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace quillory {

// One edit between two versions of a text: old [start, oldEnd) became new [start, newEnd). Moves
// search matches through an edit of the composer, so they follow typing without a new search.
struct SearchTextEditDelta {
    int start = 0;
    int oldEnd = 0;
    int newEnd = 0;

    // None when the texts are equal. An edit inside a run of equal units lands at the run's end.
    static std::optional<SearchTextEditDelta> between(const QString& oldText, const QString& newText);
    // What `between` gives for the texts before and after one replacement, found from the
    // replacement alone, so that it costs the edit and not the texts: `removed` at `start` became
    // `inserted`, and `following` answers the units after the replacement one by one (from 0), none
    // past the end of the text.
    static std::optional<SearchTextEditDelta> ofReplacement(int start, QStringView removed, QStringView inserted,
                                                            const std::function<std::optional<QChar>(int)>& following);

    // The range after the edit; the empty range {-1, -1} when the edit swallowed it. Text inserted
    // right at a range's end stays outside it; text inserted right at its start pushes it.
    SearchTextRange transformRange(const SearchTextRange& range) const;
    // Whether the edit is a pure insertion touching the range's start or end.
    bool extendsModifiedRange(const SearchTextRange& range) const;

    bool operator==(const SearchTextEditDelta&) const = default;
};

} // namespace quillory
