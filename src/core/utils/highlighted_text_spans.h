#pragma once

#include "core/utils/text_match_highlight.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace quillory {

// A run of a text drawn in one way: plain, or behind the colour of one highlight.
struct HighlightedTextSpan {
    int start = 0;
    int length = 0;
    // The ARGB background of a highlighted run; none for a plain one.
    std::optional<quint32> background;

    bool operator==(const HighlightedTextSpan&) const = default;
};

// Cuts a text into the runs that show its search matches. Of two overlapping matches the one that
// starts first keeps the shared characters; ranges outside the text are clamped or dropped. The
// runs are never empty, never overlap and together give back the whole text; an empty text is one
// empty plain run.
class HighlightedTextSpans {
public:
    HighlightedTextSpans() = delete;

    // The colours do not follow the theme: a match must read the same on every background.
    static quint32 backgroundColor(bool isActive, bool isModified);
    // The text of a highlighted run: dark on every theme, as the pale fills need (a dark theme's
    // light text would read at little more than 1:1 on them).
    static constexpr quint32 textColor() { return 0xFF1B1B1Fu; }

    static std::vector<HighlightedTextSpan> build(const QString& text,
                                                  const std::vector<TextMatchHighlight>& highlights);
    // Whether any highlight covers at least one code unit as given (before clamping).
    static bool hasNonEmptyHighlight(const std::vector<TextMatchHighlight>& highlights);
};

} // namespace quillory
