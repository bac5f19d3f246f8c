#pragma once

#include "domain/records/tags_table.h"
#include "infrastructure/database/app_database.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class Clock;
class IdGenerator;
class SqliteConnection;
class WriteContext;

// The tags of prompts. Two names are one tag when their tag keys (TextNormalizer::normalizeTagName)
// are equal; the shown name keeps the form that created the tag, white space collapsed. Tags are
// local data: nothing here is recorded for sync, and no transaction is opened beyond the one job
// that each asynchronous form runs.
class TagRepository {
public:
    using ErrorCallback = std::function<void(std::exception_ptr)>;

    TagRepository(AppDatabase& database, IdGenerator& idGenerator, const Clock& clock);

    // The prompt's tags, by name without regard to case.
    static std::vector<Tag> dialogTagsForDialog(SqliteConnection& connection, const QString& dialogId);
    // The ids of the tags linked to any of the prompts (ids are trimmed; blank ones ignored).
    static QSet<QString> tagIdsForDialogIds(SqliteConnection& connection, const QStringList& dialogIds);
    // Tags used by at least one visible prompt (of the project, when given) whose key contains the
    // search text's key, by name without regard to case.
    static std::vector<Tag> activeTags(SqliteConnection& connection, const std::optional<QString>& projectId,
                                       const QString& searchText);

    // The prompt's links become exactly the given names: blank names are dropped, and of names with
    // the same key the first form wins. Missing tags are created.
    void replaceDialogTags(WriteContext& context, const QString& dialogId, const QStringList& tagNames) const;
    // Deletes the tags that no prompt links; with candidates, only those among them. An empty
    // candidate list deletes nothing.
    static void pruneOrphanedTags(WriteContext& context,
                                  const std::optional<QStringList>& candidateTagIds = std::nullopt);

    QCoro::Task<std::vector<Tag>> dialogTagsForDialog(const QString& dialogId);
    QCoro::Task<QSet<QString>> tagIdsForDialogIds(const QStringList& dialogIds);
    QCoro::Task<void> replaceDialogTags(const QString& dialogId, const QStringList& tagNames);
    QCoro::Task<void> pruneOrphanedTags(const std::optional<QStringList>& candidateTagIds = std::nullopt);

    std::unique_ptr<QueryWatch<std::vector<Tag>>> watchActiveTags(const std::optional<QString>& projectId,
                                                                  const QString& searchText,
                                                                  std::function<void(const std::vector<Tag>&)> onResult,
                                                                  ErrorCallback onError = {});

private:
    // The id of the tag with the name's key, created when there is none.
    QString ensureTag(WriteContext& context, const QString& name, qint64 nowMs) const;

    AppDatabase& database_;
    IdGenerator& idGenerator_;
    const Clock& clock_;
};

} // namespace quillory
