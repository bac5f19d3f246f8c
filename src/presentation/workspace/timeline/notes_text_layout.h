#pragma once

#include "core/utils/text_match_highlight.h"
#include "presentation/workspace/timeline/notes_text_segments.h"

#include <QColor>
#include <QFont>
#include <QTextLayout>
#include <QUrl>

#include <optional>
#include <vector>

class QPainter;

namespace quillory {

// A task's notes laid out as the notes card shows them: plain text with its web addresses as
// links (primary colour, semi-bold, underlined) and the search matches behind both. It tells
// which link, if any, lies under a point.
class NotesTextLayout {
public:
    NotesTextLayout(const QString& notes, const QFont& font, qreal lineHeight, qreal width, const QColor& linkColor,
                    const std::vector<TextMatchHighlight>& highlights = {});

    const std::vector<NotesTextSegment>& segments() const { return segments_; }
    qreal height() const;
    void draw(QPainter& painter, const QPointF& topLeft, const QColor& color) const;
    // The address of the link under a point in the text's coordinates.
    std::optional<QUrl> linkAt(const QPointF& localPoint) const;

private:
    std::vector<NotesTextSegment> segments_;
    qreal lineHeight_;
    QTextLayout layout_;
};

} // namespace quillory
