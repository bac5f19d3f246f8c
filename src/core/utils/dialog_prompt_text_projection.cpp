#include "core/utils/dialog_prompt_text_projection.h"

#include "core/utils/text_normalizer.h"

#include <algorithm>
#include <utility>

namespace quillory {
namespace {

const QString kEllipsis = QStringLiteral("...");

bool isWhiteSpace(QChar character)
{
    return TextNormalizer::isTrimmedWhiteSpace(character.unicode());
}

// Where `text` starts and ends once white space is trimmed off both edges.
std::pair<qsizetype, qsizetype> trimmedBounds(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isWhiteSpace(text.at(end - 1))) {
        --end;
    }
    return {begin, end};
}

} // namespace

DialogPromptTextProjection::DialogPromptTextProjection(QString text, QList<int> sourceOffsets)
    : text_(std::move(text))
    , sourceOffsets_(std::move(sourceOffsets))
{
}

DialogPromptTextProjection DialogPromptTextProjection::fromSource(const QString& source, int maxLength, bool expanded)
{
    if (!expanded) {
        return collapsedFromSource(source, maxLength);
    }
    // The canonical text: CR LF as one LF, each unit with the source offset it starts at.
    QString canonical;
    canonical.reserve(source.size());
    QList<int> canonicalOffsets;
    canonicalOffsets.reserve(source.size() + 1);
    canonicalOffsets.append(0);
    for (qsizetype position = 0; position < source.size();) {
        if (source.at(position) == QLatin1Char('\r') && position + 1 < source.size() &&
            source.at(position + 1) == QLatin1Char('\n')) {
            canonical.append(QLatin1Char('\n'));
            position += 2;
        } else {
            canonical.append(source.at(position));
            ++position;
        }
        canonicalOffsets.append(static_cast<int>(position));
    }

    const auto [begin, end] = trimmedBounds(canonical);
    if (begin == end) {
        return DialogPromptTextProjection(QString(), {canonicalOffsets.at(begin)});
    }
    return DialogPromptTextProjection(canonical.mid(begin, end - begin), canonicalOffsets.mid(begin, end - begin + 1));
}

DialogPromptTextProjection DialogPromptTextProjection::collapsedFromSource(const QString& source, int maxLength)
{
    // CR and LF are white space, and a run of white space shows as one space, so CR LF needs no
    // canonical pass here: the source is read as it is and only as far as the preview goes, not
    // copied whole first (a prompt list projects every prompt it shows).
    const auto [begin, end] = trimmedBounds(source);
    if (begin == end) {
        return DialogPromptTextProjection(QString(), {static_cast<int>(begin)});
    }

    QString collapsed;
    QList<int> offsets;
    offsets.append(static_cast<int>(begin));
    for (qsizetype position = begin; position < end;) {
        if (isWhiteSpace(source.at(position))) {
            while (position < end && isWhiteSpace(source.at(position))) {
                ++position;
            }
            collapsed.append(QLatin1Char(' '));
        } else {
            collapsed.append(source.at(position));
            ++position;
        }
        offsets.append(static_cast<int>(position));
        // Past the cut nothing more is shown or mapped: a long prompt costs what its preview does.
        if (maxLength >= 3 && collapsed.size() > maxLength) {
            break;
        }
    }
    if (maxLength >= 3 && collapsed.size() > maxLength) {
        // The cut never splits a surrogate pair: a character that would lose its second half goes
        // whole, and the text is one unit shorter.
        int kept = maxLength - 3;
        if (kept > 0 && collapsed.at(kept - 1).isHighSurrogate() && collapsed.at(kept).isLowSurrogate()) {
            --kept;
        }
        const int cutOffset = offsets.at(kept);
        QList<int> cutOffsets = offsets.mid(0, kept + 1);
        cutOffsets << cutOffset << cutOffset << cutOffset;
        return DialogPromptTextProjection(collapsed.left(kept) + kEllipsis, cutOffsets);
    }
    return DialogPromptTextProjection(collapsed, offsets);
}

DialogPromptTextProjection DialogPromptTextProjection::collapsedSearchProjection(const QString& source)
{
    const int length = source.size() > 320 ? static_cast<int>(source.size()) + 3 : kSearchProjectionLength;
    return fromSource(source, length, false);
}

int DialogPromptTextProjection::sourceTextOffsetForDisplayOffset(int displayOffset) const
{
    if (sourceOffsets_.isEmpty()) {
        return 0;
    }
    return sourceOffsets_.at(std::clamp(displayOffset, 0, static_cast<int>(sourceOffsets_.size()) - 1));
}

SearchTextRange DialogPromptTextProjection::sourceRangeForDisplayRange(const SearchTextRange& displayRange) const
{
    const int start = sourceTextOffsetForDisplayOffset(displayRange.start);
    if (displayRange.end <= displayRange.start) {
        return {start, start};
    }
    return {start, sourceTextOffsetForDisplayOffset(displayRange.end)};
}

QList<SearchTextRange> DialogPromptTextProjection::displayRangesForSourceRange(const SearchTextRange& sourceRange) const
{
    QList<SearchTextRange> runs;
    if (sourceRange.end <= sourceRange.start || text_.isEmpty()) {
        return runs;
    }
    const int length = static_cast<int>(text_.size());
    int runStart = -1;
    for (int index = 0; index < length; ++index) {
        const int from = sourceOffsets_.at(index);
        const int to = sourceOffsets_.at(index + 1);
        const bool covered = from == to ? (from > sourceRange.start && from < sourceRange.end)
                                        : (from < sourceRange.end && sourceRange.start < to);
        if (covered && runStart < 0) {
            runStart = index;
        } else if (!covered && runStart >= 0) {
            runs.append({runStart, index});
            runStart = -1;
        }
    }
    if (runStart >= 0) {
        runs.append({runStart, length});
    }
    return runs;
}

bool DialogPromptTextProjection::canDisplaySourceRange(const SearchTextRange& sourceRange) const
{
    const QList<SearchTextRange> runs = displayRangesForSourceRange(sourceRange);
    if (runs.isEmpty()) {
        return false;
    }
    return sourceTextOffsetForDisplayOffset(runs.front().start) <= sourceRange.start &&
           sourceTextOffsetForDisplayOffset(runs.back().end) >= sourceRange.end;
}

} // namespace quillory
