#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

namespace quillory {

class AnchoredDropdownSurface;

// The five prompt statuses at the pointer, each with its coloured dot and the current one checked;
// picking one closes the menu with its code (the current one too). The caller applies it.
class PromptStatusMenu {
public:
    PromptStatusMenu() = delete;

    // `position` in the coordinates of `context`'s window; none when the caller is not shown. The
    // menu keeps 8 px inside the right and bottom edges of `callerBox` (window coordinates), the
    // card or row it was opened on, as far as the window allows; an empty box means the context's.
    static AnchoredDropdownSurface* show(QWidget* context, const QString& currentStatus, const QPoint& position,
                                         const QRect& callerBox = {});
};

} // namespace quillory
