/*
 * Translates a key event to the key that the shortcut tables name. Keypad characters are turned
 * away first, then the symbols produced by Shift are mapped back, and any other key passes through
 * unchanged.
 */
#include "presentation/workspace/shortcuts/shortcut_logical_key.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace quillory {
namespace {

// The US layout's shifted digit row and Minus, the keys the tables use.
constexpr std::array<std::pair<Qt::Key, Qt::Key>, 11> kShiftedSymbols{{
    {Qt::Key_Exclam, Qt::Key_1},
    {Qt::Key_At, Qt::Key_2},
    {Qt::Key_NumberSign, Qt::Key_3},
    {Qt::Key_Dollar, Qt::Key_4},
    {Qt::Key_Percent, Qt::Key_5},
    {Qt::Key_AsciiCircum, Qt::Key_6},
    {Qt::Key_Ampersand, Qt::Key_7},
    {Qt::Key_Asterisk, Qt::Key_8},
    {Qt::Key_ParenLeft, Qt::Key_9},
    {Qt::Key_ParenRight, Qt::Key_0},
    {Qt::Key_Underscore, Qt::Key_Minus},
}};

bool isCharacterKey(int key)
{
    // Qt gives these keys their ASCII codes. Arrows, Backspace and Enter have far higher values,
    // so they fall outside the range and stay usable with the keypad flag.
    return key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde;
}

} // namespace

Qt::Key shortcutLogicalKey(const QKeyEvent& event)
{
    const int key = event.key();
    if (event.modifiers().testFlag(Qt::KeypadModifier) && isCharacterKey(key)) {
        return Qt::Key_unknown;
    }
    if (event.modifiers().testFlag(Qt::ShiftModifier)) {
        // Control+Shift+0 arrives as Key_ParenRight and leaves as Key_0, which is what the tables
        // hold.
        for (const auto& [shifted, unshifted] : kShiftedSymbols) {
            if (key == shifted) {
                return unshifted;
            }
        }
    }
    return static_cast<Qt::Key>(key);
}

} // namespace quillory
