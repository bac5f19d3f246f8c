/*
 * Sorts hits found in memory by rank and hands on only their results.
 */
#include "infrastructure/repositories/ranked_search_hit.h"

#include <algorithm>

namespace quillory {

std::vector<DialogSearchResult> RankedSearchHit::inRankOrder(std::vector<RankedSearchHit> hits)
{
    // A match in field 0 at position 12 precedes one in field 1 at position 3. Hits equal in all
    // three keys keep the order they arrived in.
    std::stable_sort(hits.begin(), hits.end(), [](const RankedSearchHit& left, const RankedSearchHit& right) {
        if (left.fieldIndex != right.fieldIndex) {
            return left.fieldIndex < right.fieldIndex;
        }
        if (left.matchStart != right.matchStart) {
            return left.matchStart < right.matchStart;
        }
        return left.updatedAt > right.updatedAt;
    });
    std::vector<DialogSearchResult> results;
    results.reserve(hits.size());
    for (RankedSearchHit& hit : hits) {
        results.push_back(std::move(hit.result));
    }
    return results;
}

} // namespace quillory
