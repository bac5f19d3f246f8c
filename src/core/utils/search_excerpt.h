#pragma once

#include <QString>

namespace quillory {

// One line of context around a match for result previews: a window of the text around the match,
// white space collapsed, with "… " and " …" where the window cuts the text. A window never cuts a
// surrogate pair in half.
class SearchExcerpt {
public:
    SearchExcerpt() = delete;

    static constexpr int kLeadingContext = 40;
    static constexpr int kTrailingContext = 68;
    static constexpr int kLabeledLeadingContext = 20;
    static constexpr int kLabeledTrailingContext = 36;

    static QString excerpt(const QString& text, int matchStart, int matchEnd, int leadingContext = kLeadingContext,
                           int trailingContext = kTrailingContext);
    // "Label: " and the excerpt with the shorter context of labelled fields.
    static QString labeled(const QString& label, const QString& text, int matchStart, int matchEnd);
};

} // namespace quillory
