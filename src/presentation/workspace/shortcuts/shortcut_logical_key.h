#pragma once

#include <Qt>

class QKeyEvent;

namespace quillory {

// The key a shortcut table names for a key event, independent of what Shift did to the symbol.
//
// Qt reports the shifted symbol as the key: Ctrl+Shift+9 arrives as Key_ParenLeft on a US layout
// (letters are unaffected: Ctrl+Shift+K is Key_K). Our tables name the key that was pressed, so
// while Shift is held the shifted symbols of the US digit row and of Minus map back to their
// keys. Without Shift a symbol stays itself: on a layout where "(" has a key of its own it is
// not a digit.
//
// A character key of the numeric keypad (digits, minus, operators) is a key of its own and never
// the main keyboard's key of the same symbol, so it has no logical key here (Key_unknown).
// Navigation keys keep their key with or without the keypad flag, because some platforms flag
// every arrow key as a keypad key.
Qt::Key shortcutLogicalKey(const QKeyEvent& event);

} // namespace quillory
