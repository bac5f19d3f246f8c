#pragma once

namespace quillory {

// How the composer treats the prompt it holds. A prompt that was done is edited in place
// (editExistingDialog): a row created for it is "DONE" and changed text stamps its reopening.
// Every other prompt, and every new draft, is a draft being written (newDraft).
enum class EditorMode { newDraft, editExistingDialog };

} // namespace quillory
