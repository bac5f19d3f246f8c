#pragma once

#include <QHash>
#include <QString>

#include <algorithm>
#include <vector>

namespace quillory {

// A task and the conflict copies that sync made of it form a pack that every task list keeps
// together. These helpers serve every record type that carries the task and conflict fields
// (`id`, `createdAt`, `conflictGroupId`, `conflictOriginConversationId`, `conflictCreatedAt`).
class ConversationPacks {
public:
    ConversationPacks() = delete;

    // The group key of a copy, or the task's own id: the copies carry the id of the task they
    // came from (or that task's own group) as their group key.
    template <class Record> static const QString& packKey(const Record& record)
    {
        return record.conflictGroupId ? *record.conflictGroupId : record.id;
    }

    template <class Record> static bool isConflictCopy(const Record& record)
    {
        return record.conflictGroupId.has_value() || record.conflictOriginConversationId.has_value();
    }

    // The task before its copies, the copies in the order they were made; ends on the id, so the
    // order never depends on the order of the input.
    template <class Record> static bool memberBefore(const Record& left, const Record& right)
    {
        const bool leftIsCopy = isConflictCopy(left);
        const bool rightIsCopy = isConflictCopy(right);
        if (leftIsCopy != rightIsCopy) {
            return !leftIsCopy;
        }
        const qint64 leftMade = left.conflictCreatedAt.value_or(left.createdAt);
        const qint64 rightMade = right.conflictCreatedAt.value_or(right.createdAt);
        if (leftMade != rightMade) {
            return leftMade < rightMade;
        }
        if (left.createdAt != right.createdAt) {
            return left.createdAt < right.createdAt;
        }
        return left.id < right.id;
    }

    template <class Record> static void sortMembers(std::vector<Record>& members)
    {
        std::sort(members.begin(), members.end(), &memberBefore<Record>);
    }

    // The packs in the order their first record is met; each pack's records in input order.
    template <class Record> static std::vector<std::vector<Record>> groupInOrderMet(std::vector<Record> records)
    {
        std::vector<std::vector<Record>> packs;
        QHash<QString, std::size_t> packIndexByKey;
        packIndexByKey.reserve(static_cast<qsizetype>(records.size()));
        for (Record& record : records) {
            const QString key = packKey(record);
            const auto found = packIndexByKey.constFind(key);
            if (found == packIndexByKey.constEnd()) {
                packIndexByKey.insert(key, packs.size());
                packs.emplace_back().push_back(std::move(record));
            } else {
                packs[*found].push_back(std::move(record));
            }
        }
        return packs;
    }
};

} // namespace quillory
