#pragma once

#include "infrastructure/database/app_database.h"
#include "infrastructure/database/tables/attachments_table.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class SqliteConnection;

// Reads of attachment rows. The rows are written by the editor and removed by the sync engine's
// delete purge (or with their prompt through the schema's cascade); nothing here writes.
class AttachmentRepository {
public:
    using ErrorCallback = std::function<void(std::exception_ptr)>;

    explicit AttachmentRepository(AppDatabase& database);

    static std::optional<Attachment> getById(SqliteConnection& connection, const QString& attachmentId);
    // The prompt's attachments by original file name.
    static std::vector<Attachment> listAttachments(SqliteConnection& connection, const QString& dialogId);
    static qint64 countForDialog(SqliteConnection& connection, const QString& dialogId);

    QCoro::Task<std::optional<Attachment>> getById(const QString& attachmentId);
    QCoro::Task<std::vector<Attachment>> listAttachments(const QString& dialogId);
    QCoro::Task<qint64> countForDialog(const QString& dialogId);

    std::unique_ptr<QueryWatch<std::vector<Attachment>>> watchAttachments(
        const QString& dialogId, std::function<void(const std::vector<Attachment>&)> onResult,
        ErrorCallback onError = {});

private:
    AppDatabase& database_;
};

} // namespace quillory
