#pragma once

#include "domain/ordering/conversation_packs.h"

#include <algorithm>
#include <vector>

namespace quillory {

// The order in which the repository hands out task lists (list-order records and summaries
// alike): pinned packs first, then the pack with the highest priority, then the latest activity,
// the latest update and the pack key; inside a pack the task before its copies.
class ConversationRepositoryPackOrder {
public:
    ConversationRepositoryPackOrder() = delete;

    template <class Record> static std::vector<Record> order(std::vector<Record> records)
    {
        const std::size_t count = records.size();
        std::vector<Pack<Record>> packs;
        for (std::vector<Record>& members : ConversationPacks::groupInOrderMet(std::move(records))) {
            packs.push_back(describe(std::move(members)));
        }
        std::sort(packs.begin(), packs.end(), &packBefore<Record>);

        std::vector<Record> ordered;
        ordered.reserve(count);
        for (Pack<Record>& pack : packs) {
            ConversationPacks::sortMembers(pack.members);
            std::move(pack.members.begin(), pack.members.end(), std::back_inserter(ordered));
        }
        return ordered;
    }

private:
    template <class Record> struct Pack {
        QString packKey;
        std::vector<Record> members;
        bool pinned = false;
        qint64 maxPriority = 1;
        qint64 latestActivityAt = 0;
        qint64 latestUpdatedAt = 0;
    };

    template <class Record> static Pack<Record> describe(std::vector<Record> members)
    {
        Pack<Record> pack;
        pack.packKey = ConversationPacks::packKey(members.front());
        for (const Record& member : members) {
            pack.pinned = pack.pinned || member.pinned;
            pack.maxPriority = std::max(pack.maxPriority, member.priority);
            pack.latestActivityAt = std::max(pack.latestActivityAt, member.effectiveLastActivityAt());
            pack.latestUpdatedAt = std::max(pack.latestUpdatedAt, member.updatedAt);
        }
        pack.members = std::move(members);
        return pack;
    }

    template <class Record> static bool packBefore(const Pack<Record>& left, const Pack<Record>& right)
    {
        if (left.pinned != right.pinned) {
            return left.pinned;
        }
        if (left.maxPriority != right.maxPriority) {
            return left.maxPriority > right.maxPriority;
        }
        if (left.latestActivityAt != right.latestActivityAt) {
            return left.latestActivityAt > right.latestActivityAt;
        }
        if (left.latestUpdatedAt != right.latestUpdatedAt) {
            return left.latestUpdatedAt > right.latestUpdatedAt;
        }
        return left.packKey < right.packKey;
    }
};

} // namespace quillory
