#include "infrastructure/database/sqlite/recurring_text_pool.h"

namespace quillory {

const QString& RecurringTextPool::text(std::string_view utf8)
{
    if (const auto found = texts_.find(utf8); found != texts_.end()) {
        return found->second;
    }
    return texts_.emplace(std::string(utf8), QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())))
        .first->second;
}

} // namespace quillory
