#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace quillory {

// A button painted on a row of a list (a card's Copy, an attachment tile's Remove), as a screen
// reader sees it: what it is, what it says, where it lies and what pressing it does.
struct AccessibleRowPart {
    QAccessible::Role role = QAccessible::Button;
    QString name;
    // In the view's viewport coordinates.
    QRect rect;
    // Does what a click on the part does; empty for a part that only shows something.
    std::function<void()> press;
    // Set for a part that toggles.
    std::optional<bool> checked;
};

} // namespace quillory
