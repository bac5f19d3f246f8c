#pragma once

#include "application/services/editor/text_editing_value.h"

#include <optional>

namespace quillory {

// The composer's own editing commands, as pure functions of its value: Tab and Shift+Tab work on
// whole lines, and a forward line-end move stops before trailing blank lines.
namespace composer_text_editing_commands {

// A caret gets a tab; a selection gets a tab at the start of each line it touches (a selection
// that ends at the very start of a line leaves that line alone) and stays on the same lines.
TextEditingValue indent(const TextEditingValue& value);
// From each selected line (the caret's line for a caret) one leading tab, or else up to four
// leading spaces, is removed; the selection follows the text.
TextEditingValue outdent(const TextEditingValue& value);
// A forward line-end move from the selection's extent, when everything after that line's end is
// line breaks: the line end with upstream affinity (collapsed, or extending the selection). None
// when the platform's own move applies.
std::optional<TextSelection> trailingBlankLineAwareLineEnd(const TextEditingValue& value, bool collapse);

} // namespace composer_text_editing_commands
} // namespace quillory
