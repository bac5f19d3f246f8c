#pragma once

#include "domain/records/library_sync_binding_table.h"

#include <qcoro/qcorotask.h>

#include <QStringList>

#include <optional>

namespace quillory {

class AppDatabase;
class SqliteConnection;
class WriteContext;

// The library's binding to one sync account (the single row "current_library" of
// library_sync_binding), and the accounts that have left sync history in the library.
class LibrarySyncBindingRepository {
public:
    static inline const QString currentLibraryKey = QStringLiteral("current_library");

    explicit LibrarySyncBindingRepository(AppDatabase& database);

    std::optional<LibrarySyncBinding> readBinding(SqliteConnection& connection) const;
    QCoro::Task<std::optional<LibrarySyncBinding>> readBinding() const;

    // Replaces the binding whole: the account id as given, each detail trimmed (blank as NULL, an
    // omitted one NULL too) and the binding time.
    void upsertBinding(WriteContext& context, const QString& accountId, const std::optional<QString>& accountName,
                       qint64 boundAt, const std::optional<QString>& userEmail,
                       const std::optional<QString>& userId) const;
    QCoro::Task<> upsertBinding(QString accountId, std::optional<QString> accountName, qint64 boundAt,
                                std::optional<QString> userEmail, std::optional<QString> userId);

    // The trimmed account ids that have real sync progress or any sync bookkeeping row, each once,
    // in the order of their stored text without regard to case. Ids that differ only by blanks
    // around them are one account (the first in that order is kept); ids that differ in case are two.
    QStringList listHistoricalAccountIds(SqliteConnection& connection) const;
    QCoro::Task<QStringList> listHistoricalAccountIds() const;

private:
    AppDatabase& database_;
};

} // namespace quillory
