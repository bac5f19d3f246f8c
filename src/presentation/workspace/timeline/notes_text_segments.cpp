/*
 * Splits notes into plain and link segments that follow each other without gaps or overlaps. A
 * pattern finds candidates, trailing punctuation is cut off, and the URL parser decides whether
 * the rest is a link.
 */
#include "presentation/workspace/timeline/notes_text_segments.h"

#include <QRegularExpression>

namespace quillory {
namespace {

const QRegularExpression& urlPattern()
{
    static const QRegularExpression pattern(QStringLiteral("https?://[^\\s<]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool isTrailingPunctuation(QChar character)
{
    static const QString trailing = QStringLiteral(".,;:!?)]}");
    return trailing.contains(character);
}

void appendPlain(std::vector<NotesTextSegment>& segments, const QString& notes, int start, int end)
{
    // Skips empty ranges, as between two touching matches or for empty notes.
    if (end > start) {
        segments.push_back({notes.mid(start, end - start), false, start, end, QUrl()});
    }
}

} // namespace

QUrl NotesTextSegments::parseLink(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        // An empty URL is invalid, which is how the caller recognises a rejected candidate.
        return {};
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        return {};
    }
    return url;
}

std::vector<NotesTextSegment> NotesTextSegments::build(const QString& notes)
{
    std::vector<NotesTextSegment> segments;
    int cursor = 0;
    QRegularExpressionMatchIterator matches = urlPattern().globalMatch(notes);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const int start = int(match.capturedStart());
        const int end = int(match.capturedEnd());
        appendPlain(segments, notes, cursor, start);
        int linkEnd = end;
        // Never empties the match: it starts with "http".
        while (linkEnd > start && isTrailingPunctuation(notes.at(linkEnd - 1))) {
            // A match over 4 to 20 ending in ")." gives a link over 4 to 18 and plain text over 18
            // to 20.
            --linkEnd;
        }
        const QString linkText = notes.mid(start, linkEnd - start);
        const QUrl url = parseLink(linkText);
        if (url.isValid()) {
            segments.push_back({linkText, true, start, linkEnd, url});
            appendPlain(segments, notes, linkEnd, end);
        } else {
            // A rejected candidate stays as plain text up to the untrimmed end, so no character is
            // lost.
            appendPlain(segments, notes, start, end);
        }
        // Moves past the whole match, since its cut-off punctuation has already been added.
        cursor = end;
    }
    appendPlain(segments, notes, cursor, int(notes.size()));
    return segments;
}

} // namespace quillory
