#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace quillory {

class AnchoredDropdownSurface;

// The five prompt statuses at the pointer, each with its coloured dot and the current one checked;
// picking one closes the menu with its code (the current one too). The caller applies it.
class PromptStatusMenu {
public:
    PromptStatusMenu() = delete;

    // `position` in the coordinates of `context`'s window; none when the caller is not shown.
    static AnchoredDropdownSurface* show(QWidget* context, const QString& currentStatus, const QPoint& position);
};

} // namespace quillory
