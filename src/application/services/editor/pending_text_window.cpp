/*
 * Gathers edits to a long text in one small window, so that a keystroke need not rewrite the whole
 * string. The text as seen is the base up to start_, then text_, then the base from start_ +
 * baseLength_ on. replaceOver widens the window over the edited range, edits inside it, and folds
 * it into the base once it grows too large. While a window is active, every call must be given the
 * same unchanged base.
 */
#include "application/services/editor/pending_text_window.h"

#include <algorithm>

namespace quillory {

int PendingTextWindow::lengthOver(const QString& base) const
{
    // With a base of 100 units and a window where 8 units replace 5, the length is 103.
    return int(base.size()) + (active_ ? int(text_.size()) - baseLength_ : 0);
}

QString PendingTextWindow::midOver(const QString& base, int position, int length) const
{
    const int total = lengthOver(base);
    const int from = std::clamp(position, 0, total);
    const int to = std::clamp(from + std::max(length, 0), from, total);
    if (!active_) {
        return base.mid(from, to - from);
    }
    const int windowEnd = start_ + int(text_.size());
    QString result;
    result.reserve(to - from);
    if (from < start_) {
        result += QStringView(base).mid(from, std::min(to, start_) - from);
    }
    if (from < windowEnd && to > start_) {
        const int first = std::max(from, start_);
        result += QStringView(text_).mid(first - start_, std::min(to, windowEnd) - first);
    }
    if (to > windowEnd) {
        // Past the window the text is the base shifted by what the window changed in length.
        const int first = std::max(from, windowEnd);
        // With start_ 10, baseLength_ 5 and 8 units in text_, the window ends at 18, so position
        // 20 as seen is 20 - 18 + 10 + 5 = 17 in the base.
        result += QStringView(base).mid(first - windowEnd + start_ + baseLength_, to - first);
    }
    return result;
}

void PendingTextWindow::cover(const QString& base, int start, int end)
{
    if (!active_) {
        active_ = true;
        start_ = start;
        baseLength_ = end - start;
        text_ = base.mid(start, end - start);
        return;
    }
    // In front of the window, positions as seen and positions in the base are the same, so `start`
    // can index the base directly.
    if (start < start_) {
        text_.prepend(QStringView(base).mid(start, start_ - start));
        baseLength_ += start_ - start;
        start_ = start;
    }
    const int windowEnd = start_ + int(text_.size());
    if (end > windowEnd) {
        // The base resumes at start_ + baseLength_, not at windowEnd. Both lengths grow by the
        // same amount, so covering alone never changes the text as seen.
        text_ += QStringView(base).mid(start_ + baseLength_, end - windowEnd);
        baseLength_ += end - windowEnd;
    }
}

// The range counts in the text as seen and must lie within it; unlike midOver, nothing is clamped
// here.
QString PendingTextWindow::replaceOver(QString& base, int position, int length, const QString& replacement)
{
    // Folding first makes base positions equal to positions as seen, so the edit can go straight
    // into the base.
    if (length > kFoldUnits || replacement.size() > kFoldUnits) {
        // A long paste or cut costs its own length anyway.
        foldInto(base);
        QString replaced = base.mid(position, length);
        base.replace(position, length, replacement);
        return replaced;
    }
    cover(base, position, position + length);
    QString replaced = text_.mid(position - start_, length);
    text_.replace(position - start_, length, replacement);
    // Either side can outgrow the limit: typing lengthens text_, and an edit far from the window
    // makes cover() take in everything between.
    if (text_.size() > kFoldUnits || baseLength_ > kFoldUnits) {
        foldInto(base);
    }
    return replaced;
}

void PendingTextWindow::foldInto(QString& base)
{
    if (!active_) {
        return;
    }
    base.replace(start_, baseLength_, text_);
    active_ = false;
    start_ = 0;
    baseLength_ = 0;
    text_.clear();
}

} // namespace quillory
