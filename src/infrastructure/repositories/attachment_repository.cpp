/*
 * Reads and writes attachment rows in two layers. The static functions do the SQL on a connection
 * or write context the caller already holds. The coroutine overloads take only an id and pass a
 * lambda calling the static function of the same name to the database's read, so both layers give
 * the same answer. The watch runs the same listing against the attachments table, the name that
 * the insert reports when it notes its change.
 */
#include "infrastructure/repositories/attachment_repository.h"

#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sql_text.h"

namespace quillory {

AttachmentRepository::AttachmentRepository(AppDatabase& database)
    : database_(database)
{
}

std::optional<Attachment> AttachmentRepository::getById(SqliteConnection& connection, const QString& attachmentId)
{
    return TableOperations<AttachmentsTable>(connection).selectByKey({attachmentId});
}

std::vector<Attachment> AttachmentRepository::listAttachments(SqliteConnection& connection, const QString& dialogId)
{
    // Names that compare equal come in no fixed order, since file name is the only sort key.
    return TableOperations<AttachmentsTable>(connection)
        .select(QStringLiteral("dialog_id = ?"), {dialogId}, QStringLiteral("original_filename ASC"));
}

qint64 AttachmentRepository::countForDialog(SqliteConnection& connection, const QString& dialogId)
{
    static const QString sql =
        joinSqlLines({QStringLiteral("SELECT COUNT(*) AS attachment_count"), QStringLiteral("FROM attachments"),
                      QStringLiteral("WHERE dialog_id = ?")});
    // COUNT(*) without GROUP BY answers exactly one integer row, 0 for a prompt without
    // attachments, so the scalar is dereferenced without a check.
    return std::get<qint64>(*connection.queryScalar(sql, {dialogId}));
}

void AttachmentRepository::insertOrReplace(WriteContext& context, const AttachmentsCompanion& values)
{
    TableOperations<AttachmentsTable>(context.connection()).insert(values, InsertMode::insertOrReplace);
    // A replaced row is deleted first, and its delete cascades.
    context.noteChange(QStringLiteral("attachments"), TableChangeKind::unknown);
}

QCoro::Task<std::optional<Attachment>> AttachmentRepository::getById(const QString& attachmentId)
{
    // The id is captured by value, so the lambda does not depend on the caller's string while the
    // task waits to run.
    return database_.read<std::optional<Attachment>>(
        [attachmentId](SqliteConnection& connection) { return getById(connection, attachmentId); });
}

QCoro::Task<std::vector<Attachment>> AttachmentRepository::listAttachments(const QString& dialogId)
{
    return database_.read<std::vector<Attachment>>(
        [dialogId](SqliteConnection& connection) { return listAttachments(connection, dialogId); });
}

QCoro::Task<qint64> AttachmentRepository::countForDialog(const QString& dialogId)
{
    return database_.read<qint64>(
        [dialogId](SqliteConnection& connection) { return countForDialog(connection, dialogId); });
}

std::unique_ptr<QueryWatch<std::vector<Attachment>>> AttachmentRepository::watchAttachments(
    const QString& dialogId, std::function<void(const std::vector<Attachment>&)> onResult, ErrorCallback onError)
{
    // The table name has to match the one insertOrReplace notes. The id is copied into the lambda
    // because the watch outlives this call.
    return database_.watch<std::vector<Attachment>>(
        {QStringLiteral("attachments")},
        [dialogId](SqliteConnection& connection) { return listAttachments(connection, dialogId); }, std::move(onResult),
        std::move(onError));
}

} // namespace quillory
