#pragma once

namespace quillory {

// Gives Qt's accessibility the interfaces of the program's own widgets (painted lists, switches,
// toasts), the way a screen reader's bridge then finds them. Installed once, by the first widget
// that needs it.
class QuilloryAccessibleFactory {
public:
    static void install();
};

} // namespace quillory
