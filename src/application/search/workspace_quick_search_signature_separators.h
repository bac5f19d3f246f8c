#pragma once

#include <QChar>

namespace quillory {

// The separators between the fields, the items and the parts of a quick search scope's signature,
// shared by the workspace and sidebar scopes: control characters that no title or text holds.
inline constexpr QChar kQuickSearchFieldSeparator{u'\u0000'};
inline constexpr QChar kQuickSearchItemSeparator{u'\u0001'};
inline constexpr QChar kQuickSearchPartSeparator{u'\u0002'};

} // namespace quillory
