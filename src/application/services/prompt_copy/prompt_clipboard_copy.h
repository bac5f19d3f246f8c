#pragma once

#include "application/services/prompt_copy/prompt_clipboard_copy_plan.h"
#include "application/services/prompt_copy/saved_dialog_snapshot.h"
#include "core/prompt_target.h"

#include <qcoro/qcorotask.h>

namespace quillory {

// The shape one target takes a prompt in. Building a plan may read attachment files; a file that
// can't be read fails the plan, and nothing is placed.
class PromptClipboardCopy {
public:
    virtual ~PromptClipboardCopy() = default;
    virtual PromptTarget target() const = 0;
    virtual QCoro::Task<PromptClipboardCopyPlan> buildPlan(SavedDialogSnapshot snapshot) const = 0;
};

} // namespace quillory
