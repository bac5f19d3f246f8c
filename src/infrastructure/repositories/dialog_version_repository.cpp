/*
 * Stores the versions of a prompt and reads them back through the generic table operations. The
 * static forms work on a connection or write context the caller already holds; the asynchronous
 * forms run those same forms inside one database job. An insert notes its change under the table
 * name that the watch also names, so a committed insert reaches a watched list.
 */
#include "infrastructure/repositories/dialog_version_repository.h"

#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"

namespace quillory {
namespace {

const QString& versionsTable()
{
    return DialogVersionsTable::spec().sqlName();
}

const QString kByDialog = QStringLiteral("dialog_id = ?");
const QString kNewestFirst = QStringLiteral("version_number DESC");

} // namespace

DialogVersionRepository::DialogVersionRepository(AppDatabase& database)
    : database_(database)
{
}

// The change is noted only after the insert has returned, so an insert that throws leaves none
// behind.
void DialogVersionRepository::insert(WriteContext& context, const DialogVersionsCompanion& version)
{
    TableOperations<DialogVersionsTable>(context.connection()).insert(version);
    context.noteChange(versionsTable(), TableChangeKind::insert);
}

QCoro::Task<> DialogVersionRepository::insert(const DialogVersionsCompanion& version)
{
    // The version is captured by value because the job may run after the caller's reference has
    // ended.
    return database_.write<void>([version](WriteContext& context) { insert(context, version); });
}

std::optional<DialogVersion> DialogVersionRepository::latestVersion(SqliteConnection& connection,
                                                                    const QString& dialogId)
{
    // Descending order with a limit of one picks the highest number without reading the rest: of
    // versions 1, 2 and 3 only 3 is read.
    std::vector<DialogVersion> rows =
        TableOperations<DialogVersionsTable>(connection).select(kByDialog, {dialogId}, kNewestFirst, 1);
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

QCoro::Task<std::optional<DialogVersion>> DialogVersionRepository::latestVersion(const QString& dialogId)
{
    return database_.read<std::optional<DialogVersion>>(
        [dialogId](SqliteConnection& connection) { return latestVersion(connection, dialogId); });
}

std::vector<DialogVersion> DialogVersionRepository::listVersions(SqliteConnection& connection, const QString& dialogId)
{
    return TableOperations<DialogVersionsTable>(connection).select(kByDialog, {dialogId}, kNewestFirst);
}

DialogVersionRepository::Watch<std::vector<DialogVersion>> DialogVersionRepository::watchVersions(
    const QString& dialogId, std::function<void(const std::vector<DialogVersion>&)> onResult, ErrorCallback onError)
{
    return database_.watch<std::vector<DialogVersion>>(
        {versionsTable()}, [dialogId](SqliteConnection& connection) { return listVersions(connection, dialogId); },
        std::move(onResult), std::move(onError));
}

} // namespace quillory
