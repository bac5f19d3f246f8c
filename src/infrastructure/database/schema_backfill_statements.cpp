/*
 * Puts together UPDATE statements that recompute stored columns of `conversations` from the
 * `dialogs` rows linked to each by conversation_id. Each method gathers its SQL as a list of lines
 * and joins them at the end; running the text is left to the caller. The flags say which tables
 * the file has, because SQLite refuses a statement that names a missing table. The columns being
 * set must exist before the text is run.
 */
#include "infrastructure/database/schema_backfill_statements.h"

#include "core/dialog_status.h"

#include <QStringList>

namespace quillory {
namespace {

// The line break keeps the words of neighbouring parts apart, so parts need no trailing space.
QString lines(const QStringList& parts)
{
    QString sql;
    for (const QString& part : parts) {
        sql += part + QLatin1Char('\n');
    }
    return sql;
}

} // namespace

// The subquery sorts a task's prompts by rank and keeps the first: one DONE and one OPEN prompt
// give OPEN. It names `dialogs` in every case, so that table must exist.
QString SchemaBackfillStatements::conversationStatuses()
{
    QStringList parts{
        QStringLiteral("UPDATE conversations AS c"),
        QStringLiteral("SET status = COALESCE(("),
        QStringLiteral("  SELECT d.status"),
        QStringLiteral("  FROM dialogs d"),
        QStringLiteral("  WHERE d.conversation_id = c.id"),
        QStringLiteral("  ORDER BY CASE d.status"),
    };
    // Taking codes and ranks from DialogStatus keeps the SQL order in step with the one the code
    // uses. Each code in canonicalOrder() must have a rank, as the result is dereferenced
    // unchecked.
    for (const QString& code : DialogStatus::canonicalOrder()) {
        parts << QStringLiteral("    WHEN '%1' THEN %2").arg(code).arg(*DialogStatus::rank(code));
    }
    // Without prompts the subquery yields NULL, and COALESCE moves on to the task's own status,
    // then to 'OPEN'.
    parts << QStringLiteral("    ELSE %1 END ASC, d.updated_at DESC").arg(*DialogStatus::rank(DialogStatus::open))
          << QStringLiteral("  LIMIT 1") << QStringLiteral("), c.status, 'OPEN')");
    return lines(parts);
}

QString SchemaBackfillStatements::conversationSummaries(bool hasDialogs, bool hasAttachments)
{
    // NULLIF turns an empty title into NULL, so that COALESCE reaches the fallback title.
    QStringList parts{
        QStringLiteral("UPDATE conversations AS c"),
        QStringLiteral("SET derived_title = COALESCE("),
        QStringLiteral("  NULLIF(c.title, ''),"),
        QStringLiteral("  'Untitled conversation'"),
        QStringLiteral("),"),
    };
    if (!hasDialogs) {
        parts << QStringLiteral("preview_text = '',") << QStringLiteral("dialog_count = 0,")
              << QStringLiteral("open_dialog_count = 0");
        return lines(parts);
    }
    // The latest prompt is chosen first and its text looked at afterwards: if its draft is blank,
    // an older prompt's text is not used. A NULL draft also ends in the ELSE branch.
    parts << QStringLiteral("preview_text = COALESCE((") << QStringLiteral("  SELECT CASE")
          << QStringLiteral("    WHEN trim(d.draft_text) <> '' THEN")
          << QStringLiteral("      substr(trim(d.draft_text), 1, 160)") << QStringLiteral("    ELSE");
    if (hasAttachments) {
        // group_concat over no rows gives NULL, which COALESCE turns into an empty preview.
        parts << QStringLiteral("      COALESCE((")
              << QStringLiteral("        SELECT substr(group_concat(a.original_filename, ', '), 1, 160)")
              << QStringLiteral("        FROM attachments a") << QStringLiteral("        WHERE a.dialog_id = d.id")
              << QStringLiteral("      ), '')");
    } else {
        parts << QStringLiteral("      ''");
    }
    parts << QStringLiteral("  END") << QStringLiteral("  FROM dialogs d")
          << QStringLiteral("  WHERE d.conversation_id = c.id") << QStringLiteral("  ORDER BY d.updated_at DESC")
          << QStringLiteral("  LIMIT 1") << QStringLiteral("), ''),");
    parts << QStringLiteral("dialog_count = (") << QStringLiteral("  SELECT COUNT(*)")
          << QStringLiteral("  FROM dialogs d") << QStringLiteral("  WHERE d.conversation_id = c.id")
          << QStringLiteral("),");
    // Counts 'OPEN' alone; prompts in DRAFT or EXECUTING are left out.
    parts << QStringLiteral("open_dialog_count = (") << QStringLiteral("  SELECT COUNT(*)")
          << QStringLiteral("  FROM dialogs d")
          << QStringLiteral("  WHERE d.conversation_id = c.id AND d.status = 'OPEN'") << QStringLiteral(")");
    return lines(parts);
}

QString SchemaBackfillStatements::conversationCompletedAt(bool hasDialogs)
{
    QStringList parts{QStringLiteral("UPDATE conversations AS c"), QStringLiteral("SET completed_at = CASE"),
                      QStringLiteral("  WHEN c.status <> 'DONE' THEN NULL")};
    if (hasDialogs) {
        // One prompt that is not DONE empties the set for MAX, which then gives NULL. Prompts
        // completed at 100 and 200 give 200; with an OPEN one beside them the task takes
        // last_activity_at, or updated_at when that is NULL.
        parts << QStringLiteral("  ELSE COALESCE((")
              << QStringLiteral("    SELECT MAX(COALESCE(d.completed_at, d.updated_at))")
              << QStringLiteral("    FROM dialogs d") << QStringLiteral("    WHERE d.conversation_id = c.id")
              << QStringLiteral("      AND d.status = 'DONE'") << QStringLiteral("      AND NOT EXISTS (")
              << QStringLiteral("        SELECT 1") << QStringLiteral("        FROM dialogs d2")
              << QStringLiteral("        WHERE d2.conversation_id = c.id")
              << QStringLiteral("          AND d2.status <> 'DONE'") << QStringLiteral("      )")
              << QStringLiteral("  ), c.last_activity_at, c.updated_at)");
    } else {
        parts << QStringLiteral("  ELSE COALESCE(c.last_activity_at, c.updated_at)");
    }
    parts << QStringLiteral("END");
    return lines(parts);
}

} // namespace quillory
