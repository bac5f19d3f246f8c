/*
 * Guards the known text, its serial and the place it is held with one mutex, so that a snapshot
 * never mixes two states. A caller reads a serial, works without the lock, and hands the serial
 * back to replaceIfStill, which refuses if the text changed meanwhile.
 */
#include "application/services/editor/known_stored_draft.h"

#include <QMutexLocker>

#include <utility>

namespace quillory {

KnownDraftText KnownStoredDraft::snapshot() const
{
    const QMutexLocker lock(&mutex_);
    return current_;
}

quint64 KnownStoredDraft::serial() const
{
    const QMutexLocker lock(&mutex_);
    return current_.serial;
}

void KnownStoredDraft::set(const std::optional<QString>& text)
{
    // The text it replaces may be long: it is released after the lock, by whoever drops it last.
    std::optional<QString> replaced;
    // Declared after `replaced`, so it is destroyed first and the old text is released unlocked.
    const QMutexLocker lock(&mutex_);
    replaced = replace(text);
}

bool KnownStoredDraft::replaceIfStill(quint64 serial, const QString& text, std::optional<HeldDraftRow> heldAt)
{
    std::optional<QString> replaced;
    const QMutexLocker lock(&mutex_);
    if (current_.serial != serial) {
        return false;
    }
    replaced = replace(text);
    // Set after replace(), which clears the place whenever the text changes.
    current_.heldAt = std::move(heldAt);
    return true;
}

// Must be called with the mutex held.
std::optional<QString> KnownStoredDraft::replace(const std::optional<QString>& text)
{
    const bool same =
        current_.text.has_value() == text.has_value() &&
        (!text || (text->constData() == current_.text->constData() && text->size() == current_.text->size()));
    if (!same) {
        ++current_.serial;
        current_.heldAt.reset();
    }
    return std::exchange(current_.text, text);
}

} // namespace quillory
