#pragma once

#include <QString>
#include <QUrl>

#include <vector>

namespace quillory {

// One piece of a task's notes: plain text, or a web address to open. [start, end) is its range
// in the notes, in UTF-16 units; the pieces tile the notes exactly.
struct NotesTextSegment {
    QString text;
    bool isLink = false;
    int start = 0;
    int end = 0;
    QUrl url;

    bool operator==(const NotesTextSegment&) const = default;
};

// Finds the web addresses in notes: "http://" or "https://" (any case) and what follows up to
// white space or "<", less the punctuation that ends a sentence or closes a bracket. Such a run
// is a link only when it parses strictly as an address with a host and the scheme http or https;
// otherwise it stays plain text, unchanged.
class NotesTextSegments {
public:
    NotesTextSegments() = delete;

    static std::vector<NotesTextSegment> build(const QString& notes);
    // A strictly parsed http or https address with a host, or an invalid URL.
    static QUrl parseLink(const QString& text);
};

} // namespace quillory
