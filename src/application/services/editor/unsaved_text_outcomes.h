#pragma once

#include "infrastructure/storage/unsaved_text_store.h"

#include <QString>

#include <optional>

namespace quillory {

// Whether the composer's text is safe before the window closes: in the library, or kept outside
// it for the workspace that next opens the library.
struct UnwrittenTextSafety {
    bool isSafe = true;
    // When not safe: the text, for the user to copy, and why it could not be kept, in their words
    // ("the disk is full").
    QString text;
    QString cause;
};

// What restoring kept text did, and what the user is told of it.
struct UnsavedTextRestore {
    enum class Result {
        // Nothing was kept, or it could not be written into the library yet (it stays kept).
        nothing,
        backInItsPrompt,
        // Its task was gone: it started a task of its own.
        savedIntoNewTask,
        // The kept file could not be read; it was moved aside.
        unreadable,
    };

    Result result = Result::nothing;
    UnsavedTextOccasion occasion = UnsavedTextOccasion::quit;
    // The new task's title as lists show it, for savedIntoNewTask.
    QString newTaskTitle;
    // For unreadable: where the file is now.
    QString unreadableFilePath;

    // The toast's sentence; none for nothing.
    std::optional<QString> notice() const;
};

} // namespace quillory
