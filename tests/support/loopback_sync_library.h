#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace quillory::testing {

// One account's cloud library on the loopback sync server: the active generation, every entity's
// row version and snapshot, the change feed in commit order (deletes as tombstones), the push
// results the protocol names, and a restore/reset that builds a new generation from a baseline.
class LoopbackSyncLibrary {
public:
    using Json = nlohmann::ordered_json;

    struct Entity {
        qint64 rowVersion = 0;
        Json snapshot = Json::object();
        std::optional<qint64> deletedAt;
    };

    struct Commit {
        qint64 commitId = 0;
        QString entityType;
        QString entityId;
        QString operation;
        qint64 rowVersion = 0;
        std::optional<qint64> deletedAt;
        Json snapshot;
        QString originDeviceId;
        qint64 committedAt = 0;
    };

    // The data of one generation.
    struct Generation {
        QString id;
        QHash<QString, Entity> entities;
        std::vector<Commit> commits;
        // Mutation ids already applied, with the row version they resolved to.
        QHash<QString, qint64> applied;
    };

    struct Restore {
        QString restoreId;
        QString clientRestoreId;
        QString initiatingDeviceId;
        Generation next;
        bool completed = false;
    };

    explicit LoopbackSyncLibrary(QString generationId);

    const Generation& active() const { return active_; }
    const std::optional<Restore>& restore() const { return restore_; }
    bool restoreInProgress() const { return restore_ && !restore_->completed; }

    // The results of one push (or baseline chunk) into `generation`, in request order.
    Json applyMutations(Generation& generation, const Json& mutations, qint64 now);
    Json push(const Json& mutations, qint64 now) { return applyMutations(active_, mutations, now); }
    // Changes after `afterCommitId`, at most `limit`, in commit order.
    Json pull(qint64 afterCommitId, qint64 limit) const;
    Json state(const std::optional<QString>& clientGenerationId) const;

    // Starts a restore into a new generation, or, for the same client restore id, starts that
    // restore's baseline over.
    const Restore& startRestore(const QString& clientRestoreId, const QString& deviceId, QString restoreId,
                                QString generationId);
    Restore* restoreWithId(const QString& restoreId);
    // Makes the restore's generation the active one.
    void completeRestore();
    // Deletes every entity of the active generation that is not deleted, one commit each, as
    // `deviceId` would.
    void deleteEverything(qint64 now, const QString& deviceId);

    // "projects", "conversations", "dialogs" and "snippets" that are not deleted.
    static Json visibleCounts(const Generation& generation);
    static QString entityKey(const QString& type, const QString& id) { return type + QLatin1Char(':') + id; }

private:
    Json applyOne(Generation& generation, const Json& mutation, qint64 now);
    void commit(Generation& generation, const QString& type, const QString& entityId, const QString& operation,
                const Entity& entity, const QString& deviceId, qint64 now);

    Generation active_;
    std::optional<Restore> restore_;
    bool everHadCommits_ = false;
    qint64 nextCommitId_ = 1;
};

} // namespace quillory::testing
