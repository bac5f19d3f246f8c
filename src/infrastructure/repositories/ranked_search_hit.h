#pragma once

#include "domain/models/dialog_search_result.h"

#include <vector>

namespace quillory {

// A hit found in memory with what orders it: the field it matched in (earlier fields first), the
// match's start (earlier first), then the item's update time (newest first).
struct RankedSearchHit {
    DialogSearchResult result;
    int fieldIndex = 0;
    int matchStart = 0;
    qint64 updatedAt = 0;

    static std::vector<DialogSearchResult> inRankOrder(std::vector<RankedSearchHit> hits);
};

} // namespace quillory
