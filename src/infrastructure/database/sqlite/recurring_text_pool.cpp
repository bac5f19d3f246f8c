#include "infrastructure/database/sqlite/recurring_text_pool.h"

namespace quillory {

const QString& RecurringTextPool::text(std::string_view utf8)
{
    // Neighbouring rows often repeat a value (every task of one project), and comparing a few
    // bytes costs less than hashing them.
    if (last_ != nullptr && last_->first == utf8) {
        return last_->second;
    }
    auto found = texts_.find(utf8);
    if (found == texts_.end()) {
        found = texts_.emplace(std::string(utf8), QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())))
                    .first;
    }
    last_ = &*found;
    return found->second;
}

} // namespace quillory
