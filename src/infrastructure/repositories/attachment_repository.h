#pragma once

#include "domain/records/attachments_table.h"
#include "infrastructure/database/app_database.h"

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

// Attachment rows: the editor's reads and its insert. The rows are removed by the sync engine's
// delete purge (or with their prompt through the schema's cascade). Attachments are local data:
// nothing here records a sync mutation.
class AttachmentRepository {
public:
    using ErrorCallback = std::function<void(std::exception_ptr)>;

    explicit AttachmentRepository(AppDatabase& database);

    static std::optional<Attachment> getById(SqliteConnection& connection, const QString& attachmentId);
    // The prompt's attachments by original file name.
    static std::vector<Attachment> listAttachments(SqliteConnection& connection, const QString& dialogId);
    static qint64 countForDialog(SqliteConnection& connection, const QString& dialogId);
    // Inserts the row, replacing a row with the same id.
    static void insertOrReplace(WriteContext& context, const AttachmentsCompanion& values);

    QCoro::Task<std::optional<Attachment>> getById(const QString& attachmentId);
    QCoro::Task<std::vector<Attachment>> listAttachments(const QString& dialogId);
    QCoro::Task<qint64> countForDialog(const QString& dialogId);

    std::unique_ptr<QueryWatch<std::vector<Attachment>>>
    watchAttachments(const QString& dialogId, std::function<void(const std::vector<Attachment>&)> onResult,
                     ErrorCallback onError = {});

private:
    AppDatabase& database_;
};

} // namespace quillory
