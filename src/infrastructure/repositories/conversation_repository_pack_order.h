#pragma once

#include "domain/ordering/conversation_packs.h"

#include <QHash>
#include <QSet>
#include <QStringView>

#include <algorithm>
#include <span>
#include <vector>

namespace quillory {

// The order in which the repository hands out task lists (list-order records and summaries
// alike): pinned packs first, then the pack with the highest priority, then the latest activity,
// the latest update and the pack key; inside a pack the task before its copies.
class ConversationRepositoryPackOrder {
public:
    ConversationRepositoryPackOrder() = delete;

    // Grouping and sorting work on positions and the records are then permuted in place, so a
    // list of thousands of tasks is neither copied nor regrouped into a vector per pack.
    template <class Record> static std::vector<Record> order(std::vector<Record> records)
    {
        std::vector<Pack> packs;
        packs.reserve(records.size());
        std::vector<std::size_t> packOfRecord(records.size());
        {
            // The keys are views into the records, which stay in place until the last move. Only
            // conflict copies and the tasks they came from share a pack, so only their keys are
            // looked up; any other task is a pack of its own.
            QSet<QStringView> sharedKeys;
            for (const Record& record : records) {
                if (record.conflictGroupId) {
                    sharedKeys.insert(*record.conflictGroupId);
                }
            }
            QHash<QStringView, std::size_t> packByKey;
            packByKey.reserve(sharedKeys.size());
            for (std::size_t index = 0; index < records.size(); ++index) {
                const Record& record = records[index];
                const QStringView key = ConversationPacks::packKey(record);
                if (!record.conflictGroupId && !sharedKeys.contains(key)) {
                    packOfRecord[index] = packs.size();
                    packs.push_back(Pack{key});
                    packs.back().add(record);
                    continue;
                }
                auto found = packByKey.find(key);
                if (found == packByKey.end()) {
                    found = packByKey.insert(key, packs.size());
                    packs.push_back(Pack{key});
                }
                packOfRecord[index] = *found;
                packs[*found].add(record);
            }
        }

        // Members laid out pack after pack, each pack's in input order.
        std::vector<std::size_t> members(records.size());
        std::size_t offset = 0;
        for (Pack& pack : packs) {
            pack.first = offset;
            offset += pack.size;
            pack.size = 0;
        }
        for (std::size_t index = 0; index < records.size(); ++index) {
            Pack& pack = packs[packOfRecord[index]];
            members[pack.first + pack.size++] = index;
        }

        std::sort(packs.begin(), packs.end(),
                  [](const Pack& left, const Pack& right) { return packBefore(left, right); });
        std::vector<std::size_t> sourceOfPlace;
        sourceOfPlace.reserve(records.size());
        for (const Pack& pack : packs) {
            const std::span<std::size_t> packMembers(members.data() + pack.first, pack.size);
            if (packMembers.size() > 1) {
                std::sort(packMembers.begin(), packMembers.end(), [&records](std::size_t left, std::size_t right) {
                    return ConversationPacks::memberBefore(records[left], records[right]);
                });
            }
            sourceOfPlace.insert(sourceOfPlace.end(), packMembers.begin(), packMembers.end());
        }
        permute(records, sourceOfPlace);
        return records;
    }

private:
    struct Pack {
        QStringView packKey;
        std::size_t first = 0;
        std::size_t size = 0;
        bool pinned = false;
        qint64 maxPriority = 1;
        qint64 latestActivityAt = 0;
        qint64 latestUpdatedAt = 0;

        template <class Record> void add(const Record& member)
        {
            ++size;
            pinned = pinned || member.pinned;
            maxPriority = std::max(maxPriority, member.priority);
            latestActivityAt = std::max(latestActivityAt, member.effectiveLastActivityAt());
            latestUpdatedAt = std::max(latestUpdatedAt, member.updatedAt);
        }
    };

    // Moves the record at sourceOfPlace[place] to `place`, following each cycle of the
    // permutation with one record aside: no second list of records is allocated.
    template <class Record>
    static void permute(std::vector<Record>& records, const std::vector<std::size_t>& sourceOfPlace)
    {
        std::vector<bool> placed(records.size());
        for (std::size_t start = 0; start < records.size(); ++start) {
            if (placed[start] || sourceOfPlace[start] == start) {
                continue;
            }
            Record aside = std::move(records[start]);
            std::size_t place = start;
            while (sourceOfPlace[place] != start) {
                // The next records of a cycle lie anywhere in a list larger than the caches, and
                // their places are known: fetching two moves ahead hides most of the wait.
                prefetch(records[sourceOfPlace[sourceOfPlace[sourceOfPlace[place]]]]);
                records[place] = std::move(records[sourceOfPlace[place]]);
                placed[place] = true;
                place = sourceOfPlace[place];
            }
            records[place] = std::move(aside);
            placed[place] = true;
        }
    }

    template <class Record> static void prefetch(const Record& record)
    {
        const auto* bytes = reinterpret_cast<const char*>(&record);
        for (std::size_t offset = 0; offset < sizeof(Record); offset += 64) {
            __builtin_prefetch(bytes + offset);
        }
    }

    static bool packBefore(const Pack& left, const Pack& right)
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
