#pragma once

class QLineEdit;
class QPlainTextEdit;

namespace quillory {

// The dialogs' text fields offer the standard editing menu without "Select All": a dialog field
// holds one short value, and selecting everything is one key away.
class TextFieldContextMenu {
public:
    TextFieldContextMenu() = delete;

    static void install(QLineEdit* field);
    static void install(QPlainTextEdit* field);
};

} // namespace quillory
