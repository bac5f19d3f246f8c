#pragma once

#include <QString>

namespace quillory {

// Column expressions that the search statements share, so every hit reads a task the same way.
class SearchSqlPieces {
public:
    SearchSqlPieces() = delete;

    // The task title as shown: the stored one, or "Untitled task" when missing or empty.
    static QString displayTitle() { return QStringLiteral("COALESCE(NULLIF(c.title, ''), 'Untitled task')"); }
    static QString rawTitle() { return QStringLiteral("COALESCE(c.title, '')"); }
    static QString status() { return QStringLiteral("COALESCE(c.status, 'OPEN')"); }
    // The names of prompt d's tags joined by one space in name order (empty text without tags),
    // the same text the index upkeep writes.
    static QString tagNames()
    {
        return QStringLiteral("COALESCE((SELECT GROUP_CONCAT(ordered_tags.name, ' ') FROM (SELECT t.name AS name "
                              "FROM dialog_tags dt JOIN tags t ON t.id = dt.tag_id WHERE dt.dialog_id = d.id "
                              "ORDER BY t.name COLLATE NOCASE ASC, t.name ASC) AS ordered_tags), '')");
    }
};

} // namespace quillory
