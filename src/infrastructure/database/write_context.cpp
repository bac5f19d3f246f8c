/*
 * Records one change kind per table for the write, which the announcement is later widened from.
 */
#include "infrastructure/database/write_context.h"

namespace quillory {
namespace {

bool reachesFurther(TableChangeKind kind)
{
    return kind == TableChangeKind::deleted || kind == TableChangeKind::unknown;
}

} // namespace

void WriteContext::noteChange(const QString& table, TableChangeKind kind)
{
    const auto existing = changes_.constFind(table);
    // A delete followed by an insert stays a delete; an insert followed by a delete becomes one.
    if (existing != changes_.constEnd() && reachesFurther(*existing) && !reachesFurther(kind)) {
        return;
    }
    changes_.insert(table, kind);
}

} // namespace quillory
