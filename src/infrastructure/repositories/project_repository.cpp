/*
 * Reads projects and changes them together with what depends on them. Static forms do the SQL on
 * the caller's connection, and the asynchronous forms hand the work to one read or write job.
 * Creating and renaming write the row first, then note the table change, then record the mutation
 * for sync; a changed name also refreshes the search rows of the project's prompts. Deletion only
 * records a mutation, and the listing and the undeleted lookup hide such a project by reading
 * pending_delete from entity_sync_meta.
 */
#include "infrastructure/repositories/project_repository.h"

#include "core/quillory_error.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/record_collector.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/sqlite/table_row_columns.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/search_repository.h"
#include "infrastructure/repositories/sql_text.h"

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

const QString& projectsTable()
{
    return ProjectsTable::spec().sqlName();
}

// The listing filters on pending_delete, which a deletion mark sets without touching the projects
// table. A watch on projects alone would go on showing the marked project.
const QSet<QString>& listTables()
{
    static const QSet<QString> tables{projectsTable(), QStringLiteral("entity_sync_meta")};
    return tables;
}

// The changed fields that sync records for a create or a rename. Only the display name is in them,
// not the normalized name or the times. The JSON library expects UTF-8, which toStdString gives.
Json nameFields(const QString& name)
{
    Json fields = Json::object();
    fields["name"] = name.toStdString();
    return fields;
}

} // namespace

ProjectRepository::ProjectRepository(AppDatabase& database, IdGenerator& ids, const Clock& clock)
    : database_(database)
    , ids_(ids)
    , clock_(clock)
    , recorder_(database, ids, clock)
{
}

std::optional<Project> ProjectRepository::getById(SqliteConnection& connection, const QString& projectId)
{
    return TableOperations<ProjectsTable>(connection).selectByKey({projectId});
}

QCoro::Task<std::optional<Project>> ProjectRepository::getById(const QString& projectId)
{
    return database_.read<std::optional<Project>>(
        [projectId](SqliteConnection& connection) { return getById(connection, projectId); });
}

// NOT EXISTS also keeps a project that has no sync metadata row at all; an inner join on that
// table would lose it.
std::optional<Project> ProjectRepository::getUndeletedById(SqliteConnection& connection, const QString& projectId)
{
    static const QString sql = joinSqlLines({
        QStringLiteral("SELECT p.*"),
        QStringLiteral("FROM projects p"),
        QStringLiteral("WHERE p.id = ?"),
        QStringLiteral("AND NOT EXISTS ("),
        QStringLiteral("SELECT 1"),
        QStringLiteral("FROM entity_sync_meta pm"),
        QStringLiteral("WHERE pm.entity_type = 'project'"),
        QStringLiteral("AND pm.entity_id = p.id"),
        QStringLiteral("AND pm.pending_delete = 1"),
        QStringLiteral(")"),
    });
    std::vector<Project> rows = readRecords<TableRowColumns<Project>>(connection, sql, {projectId});
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

QCoro::Task<std::optional<Project>> ProjectRepository::getUndeletedById(const QString& projectId)
{
    return database_.read<std::optional<Project>>(
        [projectId](SqliteConnection& connection) { return getUndeletedById(connection, projectId); });
}

Project ProjectRepository::getDefaultProject(SqliteConnection& connection)
{
    // The row is found by its flag, not by the fixed id that projectIdOrDefault answers.
    std::vector<Project> rows =
        TableOperations<ProjectsTable>(connection).select(QStringLiteral("is_default_no_project = 1"), {}, {}, 1);
    if (rows.empty()) {
        throw StateError(QStringLiteral("The default project is missing."));
    }
    return std::move(rows.front());
}

QCoro::Task<Project> ProjectRepository::getDefaultProject()
{
    return database_.read<Project>([](SqliteConnection& connection) { return getDefaultProject(connection); });
}

// Sorting the flag in descending order puts 1 before 0, so the default project precedes even a
// project whose name sorts earlier.
std::vector<Project> ProjectRepository::listProjects(SqliteConnection& connection)
{
    static const QString sql = joinSqlLines({
        QStringLiteral("SELECT p.*"),
        QStringLiteral("FROM projects p"),
        QStringLiteral("WHERE p.archived_at IS NULL"),
        QStringLiteral("AND NOT EXISTS ("),
        QStringLiteral("SELECT 1"),
        QStringLiteral("FROM entity_sync_meta pm"),
        QStringLiteral("WHERE pm.entity_type = 'project'"),
        QStringLiteral("AND pm.entity_id = p.id"),
        QStringLiteral("AND pm.pending_delete = 1"),
        QStringLiteral(")"),
        QStringLiteral("ORDER BY p.is_default_no_project DESC, p.name ASC"),
    });
    return readRecords<TableRowColumns<Project>>(connection, sql);
}

QCoro::Task<std::vector<Project>> ProjectRepository::listProjects()
{
    return database_.read<std::vector<Project>>([](SqliteConnection& connection) { return listProjects(connection); });
}

ProjectRepository::Watch<std::vector<Project>>
ProjectRepository::watchProjects(std::function<void(const std::vector<Project>&)> onResult, ErrorCallback onError)
{
    return database_.watch<std::vector<Project>>(
        listTables(), [](SqliteConnection& connection) { return listProjects(connection); }, std::move(onResult),
        std::move(onError));
}

// Only the row's existence counts, so the id of a project pending deletion is answered unchanged.
// The fallback id is answered without looking up its row.
QString ProjectRepository::projectIdOrDefault(SqliteConnection& connection, const std::optional<QString>& projectId)
{
    if (projectId && getById(connection, *projectId)) {
        return *projectId;
    }
    return AppSchema::defaultProjectId;
}

QCoro::Task<QString> ProjectRepository::projectIdOrDefault(const std::optional<QString>& projectId)
{
    return database_.read<QString>(
        [projectId](SqliteConnection& connection) { return projectIdOrDefault(connection, projectId); });
}

// One clock reading fills both times, so a new row starts with equal created and updated times.
// The row goes in first: if the insert throws, no change is noted and no mutation recorded.
void ProjectRepository::insertProject(WriteContext& context, const NewProject& project)
{
    ProjectsCompanion row;
    row.id = project.id;
    row.name = project.name;
    row.normalizedName = project.normalizedName;
    row.createdAt = project.now;
    row.updatedAt = project.now;
    TableOperations<ProjectsTable>(context.connection()).insert(row);
    context.noteChange(projectsTable(), TableChangeKind::insert);
    recorder_.recordMutation(context, nameFields(project.name), project.id, SyncEntityType::project,
                             PendingMutationOperation::create, Value<QString>());
}

QString ProjectRepository::createProject(WriteContext& context, const QString& name)
{
    // Both names come from the raw input: one normalized for display, the other the way tag names
    // are.
    const NewProject project{ids_.newId(), TextNormalizer::normalizeComparableText(name),
                             TextNormalizer::normalizeTagName(name), clock_.nowMs()};
    insertProject(context, project);
    return project.id;
}

QCoro::Task<QString> ProjectRepository::createProject(const QString& name)
{
    // A snapshot applier's repository refuses to make the id before anything is written.
    const NewProject project{ids_.newId(), TextNormalizer::normalizeComparableText(name),
                             TextNormalizer::normalizeTagName(name), clock_.nowMs()};
    // The finished project is captured by value, so the id that is answered is the one written,
    // and the time is that of the call, not of the job.
    return database_.write<QString>([this, project](WriteContext& context) {
        insertProject(context, project);
        return project.id;
    });
}

void ProjectRepository::renameProject(WriteContext& context, const QString& projectId, const QString& name)
{
    const QString newName = TextNormalizer::normalizeComparableText(name);
    // The old row must be read before the update, because its name decides below whether anything
    // is recorded. A missing project ends the rename silently, with nothing written.
    const std::optional<Project> current = getById(context.connection(), projectId);
    if (!current) {
        return;
    }
    ProjectsCompanion values;
    values.name = newName;
    values.normalizedName = TextNormalizer::normalizeTagName(name);
    values.updatedAt = clock_.nowMs();
    TableOperations<ProjectsTable>(context.connection()).updateByKey({projectId}, values);
    context.noteChange(projectsTable(), TableChangeKind::update);
    // The normalized names are compared. With "Road map" stored, renaming to "  Road   map "
    // rewrites the row but records no mutation and leaves the search index alone.
    if (current->name != newName) {
        recorder_.recordMutation(context, nameFields(newName), projectId, SyncEntityType::project,
                                 PendingMutationOperation::update, Value<QString>());
        // The prompts' index rows carry the project name, so a search must find the new one at once.
        SearchRepository::syncProjectDialogsIndex(context, projectId);
    }
}

QCoro::Task<> ProjectRepository::renameProject(const QString& projectId, const QString& name)
{
    return database_.write<void>(
        [this, projectId, name](WriteContext& context) { renameProject(context, projectId, name); });
}

void ProjectRepository::markProjectPendingDeleteInCurrentTransaction(WriteContext& context, const QString& projectId,
                                                                     qint64 deletedAt)
{
    // The condition on the flag makes the default project look like a missing one, so both leave
    // through the same early return.
    const std::vector<Project> found =
        TableOperations<ProjectsTable>(context.connection())
            .select(QStringLiteral("id = ? AND is_default_no_project = 0"), {projectId}, {}, 1);
    if (found.empty()) {
        return;
    }
    // The time comes from the caller and not from clock_, so several entities deleted together can
    // carry the same one.
    Json fields = Json::object();
    fields["deletedAt"] = deletedAt;
    recorder_.recordMutation(context, {.entityType = SyncEntityType::project,
                                       .entityId = projectId,
                                       .operation = PendingMutationOperation::deleteEntity,
                                       .changedFields = fields,
                                       .pendingDelete = true,
                                       .keepDeleteOfNeverPushedEntity = true});
}

} // namespace quillory
