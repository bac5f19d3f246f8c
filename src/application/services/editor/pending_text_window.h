#pragma once

#include <QString>

namespace quillory {

// The edits made to a long text around one place, kept apart from the text until it is asked for
// whole. Replacing a few characters in the middle of a text of 20 million would move the ten
// million after them, and, while another holder shares the text, copy all of it: here an edit
// costs the stretch it touches. The stretch covers the edits made since the last fold: the part
// of the base text it replaces and what stands there now. An edit outside the stretch widens it,
// so edits far apart make a long stretch, which is folded into the base once it passes
// kFoldUnits.
class PendingTextWindow {
public:
    static constexpr int kFoldUnits = 1 << 16;

    bool isEmpty() const { return !active_; }
    // The length of the text the window stands for over `base`.
    int lengthOver(const QString& base) const;
    // `length` units from `position` of the text over `base`, both clamped into it.
    QString midOver(const QString& base, int position, int length) const;
    // Replaces `length` units at `position` of the text over `base` (the caller clamps both) by
    // `replacement`; answers the units replaced. Long edits fold `base` first and change it in place.
    QString replaceOver(QString& base, int position, int length, const QString& replacement);
    // Puts the edits into `base` and empties the window.
    void foldInto(QString& base);
    // Hands `visit` the text over `base` in order, as at most three stretches, without putting
    // it together.
    template <typename Visit> void forEachPieceOver(const QString& base, Visit&& visit) const
    {
        const QStringView all(base);
        if (!active_) {
            visit(all);
            return;
        }
        visit(all.first(start_));
        visit(QStringView(text_));
        visit(all.sliced(start_ + baseLength_));
    }

    bool operator==(const PendingTextWindow&) const = default;

private:
    // Makes the window cover [start, end) of the text over `base`.
    void cover(const QString& base, int start, int end);

    bool active_ = false;
    // Where the window starts, the same in the base and in the text over it.
    int start_ = 0;
    // The units of the base the window replaces.
    int baseLength_ = 0;
    // What stands there now.
    QString text_;
};

} // namespace quillory
