#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace quillory {

class EditedText;

// One logical line (ended by LF, CR or CR LF). Offsets and columns count UTF-16 code units.
struct NotepadLineMetrics {
    // The offset just after the previous line break; 0 for the first line.
    int startOffset = 0;
    // The column reached by the leading run of spaces and tabs (0 when the line starts otherwise).
    int indentColumns = 0;
    // The visual width without the line break, with a tab stop every 4 columns.
    int columns = 0;

    bool operator==(const NotepadLineMetrics&) const = default;
};

// The caret as the user reads it: 1-based line, and 1-based column counted in code units (a tab
// is one here, unlike NotepadLineMetrics::columns).
struct NotepadCaretPosition {
    int line = 1;
    int column = 1;

    bool operator==(const NotepadCaretPosition&) const = default;
    // "Line 3, Column 14".
    QString text() const;
};

// A line chosen to stand for a stretch of lines in the minimap.
struct NotepadMinimapSample {
    int lineIndex = 0;
    int indentColumns = 0;
    int columns = 0;

    bool operator==(const NotepadMinimapSample&) const = default;
};

// The logical lines of a text, measured in one pass: where each starts, how far its indentation
// reaches and how wide it is. Immutable; copies share the measured lines, so a value made on a
// worker thread is handed to the GUI thread without copying them.
class NotepadDocumentMetrics {
public:
    // The metrics of the empty text: one empty line.
    NotepadDocumentMetrics();

    // Walks the text's stretches without putting it together.
    static NotepadDocumentMetrics fromText(const EditedText& text);

    int textLength() const { return textLength_; }
    // Never empty.
    const std::vector<NotepadLineMetrics>& lines() const { return *lines_; }
    int lineCount() const { return static_cast<int>(lines_->size()); }
    // The widest line's columns; 0 for the empty text.
    int maxColumns() const { return maxColumns_; }

    // The 0-based line holding the offset (clamped into the text). An offset on a line break
    // belongs to the line the break ends.
    int lineIndexForOffset(int offset) const;
    NotepadCaretPosition caretPositionForOffset(int offset) const;
    // At most `count` samples: every line when there are no more lines than that, else one per
    // bucket of consecutive lines, the widest of five probes spread over the bucket (the first on
    // ties). The cost follows the count, not the length of the text.
    std::vector<NotepadMinimapSample> minimapSamples(int count) const;

    // Two values measured from the same text compare equal.
    bool operator==(const NotepadDocumentMetrics& other) const;

private:
    class Measurement;

    NotepadDocumentMetrics(int textLength, std::vector<NotepadLineMetrics> lines, int maxColumns);
    NotepadMinimapSample sampleForLine(int index) const;

    int textLength_ = 0;
    std::shared_ptr<const std::vector<NotepadLineMetrics>> lines_;
    int maxColumns_ = 0;
};

} // namespace quillory
