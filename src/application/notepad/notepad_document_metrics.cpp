#include "application/notepad/notepad_document_metrics.h"

#include <algorithm>

namespace quillory {
namespace {

constexpr char16_t kTab = 9;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kCarriageReturn = 13;
constexpr char16_t kSpace = 32;
constexpr int kTabWidth = 4;
// Probes spread over a bucket of lines, the bucket's first line included.
constexpr int kProbeSteps = 4;

} // namespace

QString NotepadCaretPosition::text() const
{
    return QStringLiteral("Line %1, Column %2").arg(line).arg(column);
}

NotepadDocumentMetrics::NotepadDocumentMetrics()
    : NotepadDocumentMetrics(0, {NotepadLineMetrics{}}, 0)
{
}

NotepadDocumentMetrics::NotepadDocumentMetrics(int textLength, std::vector<NotepadLineMetrics> lines, int maxColumns)
    : textLength_(textLength)
    , lines_(std::make_shared<const std::vector<NotepadLineMetrics>>(std::move(lines)))
    , maxColumns_(maxColumns)
{
}

NotepadDocumentMetrics NotepadDocumentMetrics::fromText(const QString& text)
{
    std::vector<NotepadLineMetrics> lines;
    int lineStart = 0;
    int column = 0;
    int indent = 0;
    bool inLeadingBlanks = true;
    int widest = 0;
    const auto closeLine = [&] {
        lines.push_back({lineStart, indent, column});
        widest = std::max(widest, column);
        column = 0;
        indent = 0;
        inLeadingBlanks = true;
    };
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const int length = static_cast<int>(text.size());
    for (int index = 0; index < length; ++index) {
        const char16_t unit = units[index];
        if (unit == kTab) {
            column += kTabWidth - column % kTabWidth;
            if (inLeadingBlanks) {
                indent = column;
            }
        } else if (unit == kLineFeed || unit == kCarriageReturn) {
            closeLine();
            if (unit == kCarriageReturn && index + 1 < length && units[index + 1] == kLineFeed) {
                ++index;
            }
            lineStart = index + 1;
        } else {
            ++column;
            if (inLeadingBlanks && unit == kSpace) {
                indent = column;
            } else {
                inLeadingBlanks = false;
            }
        }
    }
    closeLine();
    return NotepadDocumentMetrics(length, std::move(lines), widest);
}

int NotepadDocumentMetrics::lineIndexForOffset(int offset) const
{
    const int clamped = std::clamp(offset, 0, textLength_);
    const std::vector<NotepadLineMetrics>& all = *lines_;
    // The first line starting after the offset; the line before it holds the offset.
    const auto after = std::upper_bound(all.begin(), all.end(), clamped, [](int value, const NotepadLineMetrics& line) {
        return value < line.startOffset;
    });
    return std::max(0, static_cast<int>(after - all.begin()) - 1);
}

NotepadCaretPosition NotepadDocumentMetrics::caretPositionForOffset(int offset) const
{
    const int clamped = std::clamp(offset, 0, textLength_);
    const int index = lineIndexForOffset(clamped);
    return {index + 1, clamped - (*lines_)[size_t(index)].startOffset + 1};
}

NotepadMinimapSample NotepadDocumentMetrics::sampleForLine(int index) const
{
    const NotepadLineMetrics& line = (*lines_)[size_t(index)];
    return {index, line.indentColumns, line.columns};
}

std::vector<NotepadMinimapSample> NotepadDocumentMetrics::minimapSamples(int count) const
{
    std::vector<NotepadMinimapSample> samples;
    const int lineCount = this->lineCount();
    if (count <= 0 || lineCount == 0) {
        return samples;
    }
    if (lineCount <= count) {
        samples.reserve(size_t(lineCount));
        for (int index = 0; index < lineCount; ++index) {
            samples.push_back(sampleForLine(index));
        }
        return samples;
    }
    samples.reserve(size_t(count));
    const std::vector<NotepadLineMetrics>& all = *lines_;
    for (int bucket = 0; bucket < count; ++bucket) {
        const int start = int(qint64(bucket) * lineCount / count);
        const int end = int(qint64(bucket + 1) * lineCount / count);
        const int span = end - 1 - start;
        int widest = start;
        for (int step = 1; step <= kProbeSteps; ++step) {
            const int probe = start + span * step / kProbeSteps;
            if (all[size_t(probe)].columns > all[size_t(widest)].columns) {
                widest = probe;
            }
        }
        samples.push_back(sampleForLine(widest));
    }
    return samples;
}

bool NotepadDocumentMetrics::operator==(const NotepadDocumentMetrics& other) const
{
    return textLength_ == other.textLength_ && maxColumns_ == other.maxColumns_ &&
           (lines_ == other.lines_ || *lines_ == *other.lines_);
}

} // namespace quillory
