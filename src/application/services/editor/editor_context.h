#pragma once

#include "application/services/editor/editor_mode.h"
#include "core/utils/with_field.h"

#include <QString>

#include <optional>

namespace quillory {

// The prompt open in the composer and what is known of it. For a new draft `dialogId` is made
// before any row exists, so the first write creates the row under it.
struct EditorContext {
    QString conversationId;
    QString dialogId;
    EditorMode mode = EditorMode::newDraft;
    // The prompt's saved version number when it was loaded or last saved; none when it has none.
    std::optional<qint64> originalVersionNumber;
    // The composer holds edits that the autosave has not written.
    bool hasUnsavedChanges = false;
    // A prompt row with `dialogId` exists.
    bool isPersisted = false;

    // A fresh draft of the task: not stored, nothing typed yet.
    static EditorContext newDraft(const QString& conversationId, const QString& dialogId);

    EditorContext withHasUnsavedChanges(bool value) const
    {
        return withField(*this, &EditorContext::hasUnsavedChanges, value);
    }
    EditorContext withIsPersisted(bool value) const { return withField(*this, &EditorContext::isPersisted, value); }
    EditorContext withOriginalVersionNumber(std::optional<qint64> value) const
    {
        return withField(*this, &EditorContext::originalVersionNumber, value);
    }

    // Whether a view would show `other` differently: everything but hasUnsavedChanges counts.
    bool isVisiblyDifferentFrom(const EditorContext& other) const;
};

} // namespace quillory
