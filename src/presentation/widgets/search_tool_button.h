#pragma once

#include <QString>

class QToolButton;

namespace quillory {

// The small bold text buttons beside a search field (clear, the search modes, options): square,
// flat until hovered, named by their tooltip for assistive tools.
QToolButton* makeSearchToolButton(const QString& key, const QString& text, const QString& tooltip, bool checkable,
                                  int size);

} // namespace quillory
