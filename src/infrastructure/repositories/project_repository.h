#pragma once

#include "core/id_generator.h"
#include "core/utils/clock.h"
#include "domain/records/projects_table.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class SqliteConnection;
class WriteContext;

// The projects, with the rules of the reserved default project ("[No project]"): it is listed
// first, a missing project falls back to it, and it is never marked for deletion. Creations,
// renames and deletion marks are recorded for sync in the same transaction as the row change;
// while a restore/reset holds the library lock the recorder refuses and the change rolls back.
//
// The forms that take a WriteContext or a connection run inside the caller's job; the others run
// one job, writes as one transaction. The async forms and the watch must not outlive the repository.
class ProjectRepository {
public:
    using ErrorCallback = std::function<void(std::exception_ptr)>;
    template <class T> using Watch = std::unique_ptr<QueryWatch<T>>;

    // A repository built with a NonGeneratingIdGenerator reads only: creating fails.
    ProjectRepository(AppDatabase& database, IdGenerator& ids, const Clock& clock);

    // Archived and pending-delete projects are found too.
    static std::optional<Project> getById(SqliteConnection& connection, const QString& projectId);
    QCoro::Task<std::optional<Project>> getById(const QString& projectId);
    // The project unless it is gone for the user: deleted, or waiting for sync to delete it.
    // Archived projects are found.
    static std::optional<Project> getUndeletedById(SqliteConnection& connection, const QString& projectId);
    QCoro::Task<std::optional<Project>> getUndeletedById(const QString& projectId);

    // Fails with a StateError when the row is missing (every opening of the database writes it).
    static Project getDefaultProject(SqliteConnection& connection);
    QCoro::Task<Project> getDefaultProject();

    // The active projects: the default project first, the others by name in SQLite's text order
    // (by character code, so capitals first). Archived and pending-delete projects are left out.
    static std::vector<Project> listProjects(SqliteConnection& connection);
    QCoro::Task<std::vector<Project>> listProjects();
    // The same list now and after every committed change of the projects or their sync metadata;
    // an equal list is not handed on again.
    Watch<std::vector<Project>> watchProjects(std::function<void(const std::vector<Project>&)> onResult,
                                              ErrorCallback onError = {});

    // The given project when its row exists (archived or not), else the default project.
    static QString projectIdOrDefault(SqliteConnection& connection, const std::optional<QString>& projectId);
    QCoro::Task<QString> projectIdOrDefault(const std::optional<QString>& projectId);

    // The name is stored in comparable form (trimmed, white-space runs as one space); empty and
    // repeated names are not refused here. Answers the new id.
    QString createProject(WriteContext& context, const QString& name);
    QCoro::Task<QString> createProject(const QString& name);

    // Rewrites the name and `updated_at` even when the name stays the same (then nothing is
    // recorded), the default project's too: keeping that name is the editor's rule.
    void renameProject(WriteContext& context, const QString& projectId, const QString& name);
    QCoro::Task<> renameProject(const QString& projectId, const QString& name);

    // Inside the caller's transaction: records the project's deletion for sync, which marks its
    // sync metadata pending delete and so hides the project and everything in it, also when the
    // server never saw it. The row itself is left alone. A missing project and the default project are not marked.
    void markProjectPendingDeleteInCurrentTransaction(WriteContext& context, const QString& projectId,
                                                      qint64 deletedAt);

private:
    struct NewProject {
        QString id;
        QString name;
        QString normalizedName;
        qint64 now = 0;
    };

    void insertProject(WriteContext& context, const NewProject& project);

    AppDatabase& database_;
    IdGenerator& ids_;
    const Clock& clock_;
    LocalSyncMutationRecorder recorder_;
};

} // namespace quillory
