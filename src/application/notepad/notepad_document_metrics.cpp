/*
 * Measures a text as a table of logical lines and answers offset, caret and minimap queries from
 * it. fromText() feeds the pieces in order to one Measurement, which keeps its state between them,
 * and finish() hands the table over. From then on the lines are const behind a shared pointer and
 * queries only read them. Line starts strictly rise, which is what lets offsets be found by binary
 * search.
 */
#include "application/notepad/notepad_document_metrics.h"

#include "application/services/editor/edited_text.h"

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

// One pass over a text handed in stretches: a CR at the end of one and an LF at the start of the
// next are one line break.
class NotepadDocumentMetrics::Measurement {
public:
    void take(QStringView units)
    {
        for (const QChar character : units) {
            const char16_t unit = character.unicode();
            const int index = offset_++;
            if (afterCarriageReturn_) {
                afterCarriageReturn_ = false;
                if (unit == kLineFeed) {
                    lineStart_ = index + 1;
                    continue;
                }
            }
            if (unit == kTab) {
                // Moves to the next multiple of 4: from column 2 to 4, from column 4 to 8.
                column_ += kTabWidth - column_ % kTabWidth;
                if (inLeadingBlanks_) {
                    indent_ = column_;
                }
            } else if (unit == kLineFeed || unit == kCarriageReturn) {
                closeLine();
                afterCarriageReturn_ = unit == kCarriageReturn;
                lineStart_ = index + 1;
            } else {
                ++column_;
                if (inLeadingBlanks_ && unit == kSpace) {
                    indent_ = column_;
                } else {
                    // The first unit that is neither space nor tab fixes the indentation; later
                    // blanks on the line count only towards its width.
                    inLeadingBlanks_ = false;
                }
            }
        }
    }

    // The last line has no break to close it, so it is closed here. A text ending in a break
    // therefore gets a final empty line, and the empty text has one line. The lines are moved out,
    // so this is called once per Measurement.
    NotepadDocumentMetrics finish()
    {
        closeLine();
        return NotepadDocumentMetrics(offset_, std::move(lines_), widest_);
    }

private:
    void closeLine()
    {
        lines_.push_back({lineStart_, indent_, column_});
        widest_ = std::max(widest_, column_);
        column_ = 0;
        indent_ = 0;
        inLeadingBlanks_ = true;
    }

    std::vector<NotepadLineMetrics> lines_;
    int offset_ = 0;
    int lineStart_ = 0;
    int column_ = 0;
    int indent_ = 0;
    bool inLeadingBlanks_ = true;
    bool afterCarriageReturn_ = false;
    int widest_ = 0;
};

NotepadDocumentMetrics NotepadDocumentMetrics::fromText(const EditedText& text)
{
    Measurement measurement;
    text.forEachPiece([&measurement](QStringView piece) { measurement.take(piece); });
    return measurement.finish();
}

int NotepadDocumentMetrics::lineIndexForOffset(int offset) const
{
    const int clamped = std::clamp(offset, 0, textLength_);
    const std::vector<NotepadLineMetrics>& all = *lines_;
    // The first line starting after the offset; the line before it holds the offset.
    const auto after = std::upper_bound(all.begin(), all.end(), clamped, [](int value, const NotepadLineMetrics& line) {
        return value < line.startOffset;
    });
    // With lines starting at 0 and 3, offset 2 finds the second line as the first one after it and
    // gives index 0; offset 3 finds none after it and gives index 1.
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
        // The product is taken in 64 bits because bucket times line count can exceed an int. Ten
        // lines in 4 buckets give the bounds 0, 2, 5, 7 and 10: the buckets join without gaps, and
        // none is empty because there are more lines than buckets here.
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
    // Copies sharing one table are settled by the pointer comparison, without walking the lines.
    return textLength_ == other.textLength_ && maxColumns_ == other.maxColumns_ &&
           (lines_ == other.lines_ || *lines_ == *other.lines_);
}

} // namespace quillory
