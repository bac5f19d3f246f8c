/*
 * Fills the library of a running app with tasks and prompts by plain SQL, so that a test can set
 * up a list without going through the editor. Tasks pass through the general statement runner,
 * while prompts use a write of their own because they change a different table. Each write names
 * the changed tables in its own context and has finished by the time the call returns.
 */
#pragma once

#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "support/run_to_completion.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory::testing {

// One task row as sync or the editor would leave it.
struct Task {
    QString id;
    QString status;
    // Milliseconds since the epoch in the callers here; insert() uses it for the creation, update
    // and last activity times alike.
    qint64 activity = 0;
    // Not derived from `status`: a caller that wants a finished task with a completion time sets
    // both.
    std::optional<qint64> completedAt;
    bool pinned = false;
    QString project = QStringLiteral("project_no_project");
    QString preview;
    // When set, insert() also gives the row a conflict group made from its own id, so "t1" gets
    // "group-t1" and tasks with different ids get different groups.
    std::optional<QString> conflictDevice;
    // The id when empty.
    QString title;
};

// Writes task rows straight into the running program's library, announcing them to its watches.
class TaskRowsWriter {
public:
    explicit TaskRowsWriter(WorkspaceScopedApp& app)
        : database_(app.workspace().storage().database())
    {
    }

    void sql(const QString& statement, std::vector<SqlValue> parameters = {})
    {
        // The lambda can capture the arguments by reference because this call blocks until the
        // write is done. The two tables below are announced whatever the statement touches, so a
        // change to another table would go unannounced.
        testing::runToCompletion(database_.write<void>([&](WriteContext& context) {
            context.connection().execute(statement, parameters);
            context.noteChange(QStringLiteral("conversations"), TableChangeKind::update);
            context.noteChange(QStringLiteral("projects"), TableChangeKind::update);
        }));
    }

    void insert(const Task& task)
    {
        // The values are bound by position, so a new column needs its placeholder and its value at
        // the same place in both lists. The dialog counts are written as 1 and 0 for every task,
        // and the statement in insertPrompt() does not touch them.
        sql(QStringLiteral("INSERT INTO conversations (id, project_id, title, status, derived_title, preview_text,"
                           " dialog_count, open_dialog_count, pinned, priority, created_at, updated_at,"
                           " last_activity_at, completed_at, conflict_group_id, conflict_source_device_name)"
                           " VALUES (?, ?, ?, ?, ?, ?, 1, 0, ?, 3, ?, ?, ?, ?, ?, ?)"),
            {SqlValue(task.id), SqlValue(task.project), SqlValue(shownTitle(task)), SqlValue(task.status),
             SqlValue(shownTitle(task)), SqlValue(task.preview), SqlValue(qint64(task.pinned)), SqlValue(task.activity),
             SqlValue(task.activity), SqlValue(task.activity),
             task.completedAt ? SqlValue(*task.completedAt) : SqlValue(),
             task.conflictDevice ? SqlValue(QStringLiteral("group-") + task.id) : SqlValue(),
             task.conflictDevice ? SqlValue(*task.conflictDevice) : SqlValue()});
    }

    // A prompt of the task at the end of its timeline, with its text as typed.
    void insertPrompt(const QString& conversationId, const QString& id, const QString& status, const QString& text,
                      qint64 order, qint64 at)
    {
        // The place in the timeline is simply the `order` passed in, so the caller has to give a
        // higher number than the task's earlier prompts have. The same text fills the draft and
        // the search body.
        testing::runToCompletion(database_.write<void>([&](WriteContext& context) {
            context.connection().execute(
                QStringLiteral("INSERT INTO dialogs (id, conversation_id, status, current_version_number,"
                               " draft_text, plain_text_search_body, sort_order, created_at, updated_at)"
                               " VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?)"),
                {SqlValue(id), SqlValue(conversationId), SqlValue(status), SqlValue(text), SqlValue(text),
                 SqlValue(order), SqlValue(at), SqlValue(at)});
            context.noteChange(QStringLiteral("dialogs"), TableChangeKind::insert);
        }));
    }

    // The small library the screen reader tests walk: two tasks, the newest with two prompts.
    void insertSmallLibrary(qint64 now)
    {
        insert(Task{.id = "release", .status = "OPEN", .activity = now, .title = "Write the release notes"});
        // 60'000 ms is one minute earlier, which puts this task behind "release" by activity.
        insert(Task{.id = "triage", .status = "OPEN", .activity = now - 60'000, .title = "Triage the bugs"});
        insertPrompt("release", "p1", "OPEN", "Summarise the changelog\nthen group it by area", 1, now);
        insertPrompt("release", "p2", "DONE", "List the breaking changes", 2, now);
    }

private:
    static QString shownTitle(const Task& task) { return task.title.isEmpty() ? task.id : task.title; }

    // Borrowed from the app's storage, so the writer must not be used after the app is gone.
    AppDatabase& database_;
};

} // namespace quillory::testing
