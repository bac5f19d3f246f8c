#pragma once

#include "domain/records/dialog_versions_table.h"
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

// The saved versions of a prompt. Versions stay on this device: nothing is recorded for sync,
// and the writes open no transaction of their own beyond the one job of the async form.
class DialogVersionRepository {
public:
    using ErrorCallback = std::function<void(std::exception_ptr)>;
    template <class T> using Watch = std::unique_ptr<QueryWatch<T>>;

    explicit DialogVersionRepository(AppDatabase& database);

    // A second version with a number the prompt already has fails on the unique key.
    static void insert(WriteContext& context, const DialogVersionsCompanion& version);
    QCoro::Task<> insert(const DialogVersionsCompanion& version);

    // The version with the highest number, or none for a prompt without versions.
    static std::optional<DialogVersion> latestVersion(SqliteConnection& connection, const QString& dialogId);
    QCoro::Task<std::optional<DialogVersion>> latestVersion(const QString& dialogId);

    // All versions of the prompt, the newest (highest number) first.
    static std::vector<DialogVersion> listVersions(SqliteConnection& connection, const QString& dialogId);
    Watch<std::vector<DialogVersion>> watchVersions(const QString& dialogId,
                                                    std::function<void(const std::vector<DialogVersion>&)> onResult,
                                                    ErrorCallback onError = {});

private:
    AppDatabase& database_;
};

} // namespace quillory
