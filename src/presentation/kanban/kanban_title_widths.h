#pragma once

#include <QFont>
#include <QHash>
#include <QString>

namespace quillory {

// The one-line widths of card titles measured so far, by font: one per board, shared by all its
// columns and kept across the board's builds, so that columns built afresh (a keystroke that
// changes how many tasks are visible builds them anew) measure no title measured before.
class KanbanTitleWidths {
public:
    int advance(const QFont& font, const QString& title);

private:
    QHash<QString, int>& widthsFor(const QFont& font);

    QHash<QString, QHash<QString, int>> byFont_;
    // The font asked for last and its widths: a font's key is text formatted from all its
    // properties, too dear to build again for every card of a board.
    QFont lastFont_;
    QHash<QString, int>* lastWidths_ = nullptr;
};

} // namespace quillory
