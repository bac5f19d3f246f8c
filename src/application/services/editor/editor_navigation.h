#pragma once

#include "core/entity_id.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

// What task and project commands need of the editor's selection: they change which task is
// selected only through it, and never touch the open prompt's state themselves.
class EditorNavigation {
public:
    // Writes what the composer holds and the pending checkpoint and index refresh.
    virtual QCoro::Task<> flushBeforeNavigation() = 0;
    // Lets go of the selected task and the open prompt without writing (its undo history too when
    // asked); the composer is left empty.
    virtual void releaseSelection(bool dropUndoHistory) = 0;
    // Writes what is pending, then lets go of the selected task (undo histories are kept).
    virtual QCoro::Task<> resetSelectedConversationView() = 0;
    virtual QCoro::Task<> selectConversation(ConversationId taskId, std::optional<DialogId> promptId,
                                             bool seedIncludedSnippets) = 0;
    // Selects the latest task of the project filter; answers whether there was one.
    virtual QCoro::Task<bool> selectLatestConversation() = 0;

protected:
    ~EditorNavigation() = default;
};

} // namespace quillory
