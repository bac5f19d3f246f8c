/*
 * Chooses the sentence shown after kept text was restored, first by the result and then, where the
 * wording differs, by the occasion on which the text was kept.
 */
#include "application/services/editor/unsaved_text_outcomes.h"

namespace quillory {

std::optional<QString> UnsavedTextRestore::notice() const
{
    const bool afterWriteBack = occasion == UnsavedTextOccasion::libraryWriteBack;
    switch (result) {
    case Result::nothing:
        return std::nullopt;
    case Result::backInItsPrompt:
        return afterWriteBack ? QStringLiteral("The library was written back with the text you typed meanwhile.")
                              : QStringLiteral("Text that could not be saved when Quillory last closed is back in "
                                               "its prompt and saved.");
    case Result::savedIntoNewTask:
        // The parentheses let arg fill in the title whichever sentence was chosen; without them it
        // would apply to the second one alone.
        return (afterWriteBack
                    ? QStringLiteral("The library was written back; the text you typed meanwhile was saved into a "
                                     "new task \"%1\".")
                    : QStringLiteral("Text that could not be saved when Quillory last closed was saved into a new "
                                     "task \"%1\"."))
            .arg(newTaskTitle);
    case Result::unreadable:
        return QStringLiteral("Text kept when Quillory last closed could not be read. Its file was kept as %1.")
            .arg(unreadableFilePath);
    }
    // The switch has no default, so a compiler can warn when a new Result has no sentence. This
    // return serves a value outside the enumerators.
    return std::nullopt;
}

} // namespace quillory
