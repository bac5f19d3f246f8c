#pragma once

#include "core/conversation_priority.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace quillory {

// What the new-task dialog hands back: the title as typed (blank keeps the default title) and a
// priority from 1 to 5.
struct NewTaskDialogResult {
    QString title;
    qint64 priority = ConversationPriority::kDefault;
};

// Asks the user for a new task's title and priority; none when the dialog was cancelled.
using NewTaskDialogSeam = std::function<QCoro::Task<std::optional<NewTaskDialogResult>>()>;

} // namespace quillory
