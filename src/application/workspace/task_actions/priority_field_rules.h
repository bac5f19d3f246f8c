#pragma once

#include <QString>

namespace quillory {

// The new-task dialog's priority field: one digit from 1 to 5 or nothing while the user edits it;
// an empty field stands for the default priority.
class PriorityFieldRules {
public:
    PriorityFieldRules() = delete;

    // The text the field starts with and returns to when left empty.
    static QString defaultText();
    // Whether an edit may leave the field holding `text`; a refused edit keeps the old text.
    static bool accepts(const QString& text);
    // The field as it is left: empty becomes the default.
    static QString restoredText(const QString& text);
    // The priority the field stands for, 3 for anything outside 1 to 5.
    static int resolve(const QString& text);
};

} // namespace quillory
