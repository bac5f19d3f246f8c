/*
 * Tries numbered candidates from 1 upwards without a limit, so the search ends only when a claim
 * succeeds or a callback throws.
 */
#include "infrastructure/storage/free_sibling_name.h"

namespace quillory {

QString FreeSiblingName::first(const NameFor& nameFor, const Claim& claim)
{
    for (int number = 1;; ++number) {
        const QString candidate = nameFor(number);
        if (claim(candidate)) {
            return candidate;
        }
    }
}

} // namespace quillory
