#include "domain/ordering/conversation_list_ordering.h"

#include "domain/ordering/conversation_packs.h"

#include <algorithm>

namespace quillory {
namespace {

// What places a pack in the classic order.
struct PackRank {
    bool pinned = false;
    qint64 latestActivityAt = 0;
    // The smallest lower-cased title of the members: the tie-breaker a reader can follow.
    QString sortTitle;
    QString packKey;
};

struct PackOrder {
    std::vector<ConversationListOrderRecord> members;
    PackRank rank;
};

PackOrder describePack(std::vector<ConversationListOrderRecord> members)
{
    PackOrder pack;
    pack.rank.packKey = ConversationPacks::packKey(members.front());
    bool hasTitle = false;
    for (const ConversationListOrderRecord& member : members) {
        pack.rank.pinned = pack.rank.pinned || member.pinned;
        pack.rank.latestActivityAt = std::max(pack.rank.latestActivityAt, member.effectiveLastActivityAt());
        const QString title = member.derivedTitle.toLower();
        if (!hasTitle || title < pack.rank.sortTitle) {
            pack.rank.sortTitle = title;
            hasTitle = true;
        }
    }
    pack.members = std::move(members);
    return pack;
}

// The rank of a task that is a pack of its own.
PackRank soloRank(const ConversationListOrderRecord& record)
{
    return {record.pinned, record.effectiveLastActivityAt(), record.derivedTitle.toLower(),
            ConversationPacks::packKey(record)};
}

bool classicRankBefore(const PackRank& left, const PackRank& right)
{
    if (left.pinned != right.pinned) {
        return left.pinned;
    }
    if (left.latestActivityAt != right.latestActivityAt) {
        return left.latestActivityAt > right.latestActivityAt;
    }
    if (left.sortTitle != right.sortTitle) {
        return left.sortTitle < right.sortTitle;
    }
    return left.packKey < right.packKey;
}

bool classicPackBefore(const PackOrder& left, const PackOrder& right)
{
    return classicRankBefore(left.rank, right.rank);
}

} // namespace

std::vector<ConversationListOrderRecord>
ConversationListOrdering::order(const std::vector<ConversationListOrderRecord>& records,
                                ConversationListOrderingMode mode)
{
    // The grouping yields the packs in the order of their first record, which is already the
    // repository mode's order.
    std::vector<PackOrder> packs;
    for (std::vector<ConversationListOrderRecord>& members : ConversationPacks::groupInOrderMet(records)) {
        packs.push_back(describePack(std::move(members)));
    }
    if (mode == ConversationListOrderingMode::classic) {
        std::sort(packs.begin(), packs.end(), classicPackBefore);
    }

    std::vector<ConversationListOrderRecord> ordered;
    ordered.reserve(records.size());
    for (PackOrder& pack : packs) {
        ConversationPacks::sortMembers(pack.members);
        std::move(pack.members.begin(), pack.members.end(), std::back_inserter(ordered));
    }
    return ordered;
}

bool ConversationListOrdering::classicBefore(const ConversationListOrderRecord& left,
                                             const ConversationListOrderRecord& right)
{
    // Most tasks differ before the titles: lower-casing them (two copies) only on a tie keeps a
    // bisection over a long list from allocating at every step.
    if (left.pinned != right.pinned) {
        return left.pinned;
    }
    const qint64 leftActivity = left.effectiveLastActivityAt();
    const qint64 rightActivity = right.effectiveLastActivityAt();
    if (leftActivity != rightActivity) {
        return leftActivity > rightActivity;
    }
    return classicRankBefore(soloRank(left), soloRank(right));
}

} // namespace quillory
