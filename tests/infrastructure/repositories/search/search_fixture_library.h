/*
 * Fills a test database with projects, tasks, prompts, tags and snippets through plain INSERT
 * statements, so that a search test chooses its own ids, texts and timestamps. The prompt, tag and
 * snippet helpers sync the index for their row within the same write job. A task should be
 * inserted before its prompts, since indexing a prompt also reads its task's title. A last helper
 * completes index hits with a second query for their previews.
 */
#pragma once

#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/search_repository.h"
#include "support/run_to_completion.h"
#include "support/test_library_database.h"

#include <QString>

#include <optional>

namespace quillory::testing {

// A small library for the search queries, written straight into the tables (one job per call)
// and indexed through the repository, as the editor's upkeep would.
class SearchFixtureLibrary {
public:
    SearchFixtureLibrary() { database.insertProject(QStringLiteral("p1"), QStringLiteral("Work")); }

    // Nothing is indexed here: the index keeps one row per prompt, so a task's title reaches it
    // only when one of its prompts is synced. An absent title or note is bound as an empty
    // SqlValue, not as an empty string.
    void task(const QString& id, const std::optional<QString>& title, const QString& projectId = QStringLiteral("p1"),
              const std::optional<QString>& notes = std::nullopt, qint64 updatedAt = 1000)
    {
        database.write<void>([=](WriteContext& context) {
            context.connection().execute(
                QStringLiteral("INSERT INTO conversations (id, project_id, title, task_notes, created_at, updated_at, "
                               "last_activity_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {id, projectId, title ? SqlValue(*title) : SqlValue(), notes ? SqlValue(*notes) : SqlValue(), updatedAt,
                 updatedAt, updatedAt});
        });
    }

    void prompt(const QString& id, const QString& taskId, const QString& body, qint64 updatedAt = 1000)
    {
        database.write<void>([=](WriteContext& context) {
            context.connection().execute(QStringLiteral("INSERT INTO dialogs (id, conversation_id, draft_text, "
                                                        "created_at, updated_at) VALUES (?, ?, ?, ?, ?)"),
                                         {id, taskId, body, updatedAt, updatedAt});
            // The sync reads the prompt back from the table, so it has to follow the insert.
            SearchRepository::syncDialogIndex(context, id);
        });
    }

    void tag(const QString& promptId, const QString& tagId, const QString& name)
    {
        // IGNORE lets several prompts share one tag: a second call with the same tag id keeps the
        // first tag row and adds only the link.
        database.write<void>([=](WriteContext& context) {
            context.connection().execute(
                QStringLiteral("INSERT OR IGNORE INTO tags (id, name, normalized_name, created_at, updated_at) "
                               "VALUES (?, ?, ?, 0, 0)"),
                {tagId, name, name.toLower()});
            context.connection().execute(
                QStringLiteral("INSERT INTO dialog_tags (dialog_id, tag_id, created_at) VALUES (?, ?, 0)"),
                {promptId, tagId});
            // Re-indexed last, because the prompt's row carries the names of its linked tags.
            SearchRepository::syncDialogIndex(context, promptId);
        });
    }

    void snippet(const QString& id, const QString& title, const QString& content, qint64 updatedAt = 1000)
    {
        database.write<void>([=](WriteContext& context) {
            context.connection().execute(QStringLiteral("INSERT INTO snippets (id, title, content, created_at, "
                                                        "updated_at) VALUES (?, ?, ?, ?, ?)"),
                                         {id, title, content, updatedAt, updatedAt});
            SearchRepository::syncSnippetIndex(context, id);
        });
    }

    // The hits with the previews of those read from the index filled in, as the result list reads
    // them (with the query that found them); each then carries its preview like any other hit.
    std::vector<DialogSearchResult> withIndexPreviews(std::vector<DialogSearchResult> hits, const QString& query,
                                                      bool wholeWord)
    {
        std::vector<qint64> rows;
        for (const DialogSearchResult& hit : hits) {
            if (hit.previewFromIndex()) {
                rows.push_back(hit.indexRow);
            }
        }
        const std::vector<DialogSearchPreview> previews =
            runToCompletion(search.searchDialogPreviews(query, wholeWord, rows));
        for (DialogSearchResult& hit : hits) {
            for (const DialogSearchPreview& preview : previews) {
                // The prompt id is compared as well as the row id, so a row that has passed to
                // another prompt cannot lend its preview.
                if (hit.previewFromIndex() && preview.indexRow == hit.indexRow && preview.dialogId == hit.dialogId) {
                    hit.preview = preview.preview;
                }
            }
            // Cleared only after the inner loop, which still compares against it.
            hit.indexRow = 0;
        }
        return hits;
    }

    void execute(const QString& sql, const std::vector<SqlValue>& parameters = {})
    {
        database.write<void>([=](WriteContext& context) { context.connection().execute(sql, parameters); });
    }

    TestLibraryDatabase database;
    // Declared after the database, because members are initialised in that order and this one is
    // built from it.
    SearchRepository search{database.database()};
};

} // namespace quillory::testing
