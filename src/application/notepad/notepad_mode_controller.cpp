/*
 * Holds the open task tabs, the active one and their editor sessions in memory, and carries the
 * tabs and the task-bar placement to and from a preferences store. An edit to the tabs changes
 * state_, drops the sessions of tabs that went and then writes the whole list, either at once or
 * through a single-shot timer. Stored values are merged in once, and flags for local changes
 * decide whether they may replace what is in memory. The recently created ids stay a subset of the
 * open ones, so whatever removes a tab must remove it there too. After disposal nothing more is
 * written or announced.
 */
#include "application/notepad/notepad_mode_controller.h"

#include "application/notepad/notepad_editor_session.h"
#include "application/notepad/notepad_mode_preferences_store.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/timer_factory.h"

#include <exception>

namespace quillory {
namespace {

// Trimmed, without blank ids, each id once at its first place.
QStringList normalizedIds(const QStringList& ids)
{
    QStringList normalized;
    QSet<QString> seen;
    for (const QString& id : ids) {
        const QString trimmed = TextNormalizer::trim(id);
        if (!trimmed.isEmpty() && !seen.contains(trimmed)) {
            seen.insert(trimmed);
            normalized.append(trimmed);
        }
    }
    return normalized;
}

// The newest `limit` ids of `ids` in their order, `kept` among them whatever its age.
QStringList newestIds(const QStringList& ids, qsizetype limit, const std::optional<QString>& kept)
{
    if (ids.size() <= limit) {
        return ids;
    }
    // With a limit of 3, ids a b c d e and a kept, firstNewest is 2. Since a lies before it, a
    // goes in first and the loop starts at 3, giving a d e. Without a kept id the result is c d e.
    const qsizetype firstNewest = ids.size() - limit;
    // A kept id that is not in the list gives -1 and is ignored, so the result never gains an id
    // that ids did not hold.
    const bool keptIsOld = kept && ids.indexOf(*kept) >= 0 && ids.indexOf(*kept) < firstNewest;
    QStringList newest;
    newest.reserve(limit);
    if (keptIsOld) {
        newest.append(*kept);
    }
    // Starting one later makes room for the kept id, so the result holds exactly limit ids either
    // way.
    for (qsizetype index = firstNewest + (keptIsOld ? 1 : 0); index < ids.size(); ++index) {
        newest.append(ids[index]);
    }
    return newest;
}

void logTabsLeftOut(const QString& message, qsizetype kept, qsizetype dropped)
{
    AppLogger::instance().info(
        message, QStringLiteral("workspace"),
        LogDetails{{"kept", kept}, {"dropped", dropped}, {"limit", NotepadModeController::kMaxOpenTabs}});
}

} // namespace

// The timer's callback goes through flushOpenTabs(), which checks hasPendingSave_ again, so a
// firing with nothing pending writes nothing. The store is held by reference and must outlive this
// object, whose destructor may still write to it.
NotepadModeController::NotepadModeController(NotepadModePreferencesStore& store, TimerFactory& timers, QObject* parent)
    : QObject(parent)
    , store_(store)
    , saveTimer_(timers.createSingleShot([this] { flushOpenTabs(); }))
    , statusFilter_(ConversationStatusFilter::selected(
          {QStringLiteral("DRAFT"), QStringLiteral("OPEN"), QStringLiteral("EXECUTING")}))
{
}

NotepadModeController::~NotepadModeController()
{
    dispose();
}

void NotepadModeController::restore()
{
    if (restored_) {
        return;
    }
    // Set before the reads, so a read that throws is not tried again by a later call.
    restored_ = true;
    const std::optional<NotepadTaskBarPlacement> placement = store_.readTaskBarPlacement();
    const std::optional<NotepadOpenTabsPreferences> tabs = store_.readOpenTabs();

    // The stored values are merged into a copy, so listeners hear of the placement and the tabs
    // together, and only if something really differs.
    NotepadModeState next = state_;
    if (!placementChangedLocally_ && placement) {
        next.taskBarPlacement = *placement;
    }
    // Even an empty stored record counts as history, and so does one that local changes override.
    // Someone who closed every tab is therefore not given the selected task again by
    // prepareForEntry().
    if (tabs) {
        hasTabHistory_ = true;
    }
    if (!tabsChangedLocally_ && tabs) {
        next.openConversationIds = normalizedIds(tabs->conversationIds);
        const QString storedActive =
            tabs->activeConversationId ? TextNormalizer::trim(*tabs->activeConversationId) : QString();
        if (next.openConversationIds.contains(storedActive)) {
            next.activeConversationId = storedActive;
        } else if (!next.openConversationIds.isEmpty()) {
            next.activeConversationId = next.openConversationIds.last();
        } else {
            next.activeConversationId.reset();
        }
        const qsizetype stored = next.openConversationIds.size();
        if (stored > kMaxOpenTabs) {
            // The active id was settled above, before the cut, so it can be passed as the one to
            // keep. With 103 stored ids and the first one active, that one and the newest 99 stay
            // and 3 are left out.
            next.openConversationIds = newestIds(next.openConversationIds, kMaxOpenTabs, next.activeConversationId);
            logTabsLeftOut(QStringLiteral("notepad restored the newest of its saved tabs and left the oldest out"),
                           next.openConversationIds.size(), stored - next.openConversationIds.size());
        }
    }
    if (next != state_) {
        state_ = std::move(next);
        notify();
    }
}

std::optional<QString> NotepadModeController::preferredConversationIdForEntry() const
{
    if (state_.activeConversationId && state_.isOpen(*state_.activeConversationId)) {
        return state_.activeConversationId;
    }
    if (!state_.openConversationIds.isEmpty()) {
        return state_.openConversationIds.last();
    }
    return std::nullopt;
}

// Relies on hasTabHistory_, so restore() has to run first for stored tabs to count.
void NotepadModeController::prepareForEntry(const std::optional<QString>& selectedConversationId)
{
    if (!hasTabHistory_ && selectedConversationId) {
        openConversation(*selectedConversationId);
    }
}

void NotepadModeController::openConversation(const QString& conversationId)
{
    const QString id = TextNormalizer::trim(conversationId);
    if (id.isEmpty() || (state_.activeConversationId == id && state_.isOpen(id))) {
        return;
    }
    const bool added = !state_.isOpen(id);
    if (added) {
        state_.openConversationIds.append(id);
    }
    // Set before the limit is applied, because closeOldestBeyondLimit() spares whichever id is
    // active at that moment.
    state_.activeConversationId = id;
    closeOldestBeyondLimit();
    markTabsChanged();
    if (added) {
        notify();
        saveOpenTabsNow();
    } else {
        scheduleSave();
    }
}

void NotepadModeController::closeConversations(const QStringList& conversationIds)
{
    QSet<QString> requested;
    for (const QString& id : conversationIds) {
        const QString trimmed = TextNormalizer::trim(id);
        if (!trimmed.isEmpty()) {
            requested.insert(trimmed);
        }
    }
    // Only ids that are really open are collected, so a request naming none of them ends without a
    // signal or a write.
    QStringList closing;
    for (const QString& id : state_.openConversationIds) {
        if (requested.contains(id)) {
            closing.append(id);
        }
    }
    if (closing.isEmpty()) {
        return;
    }
    const auto isClosing = [&requested](const QString& id) { return requested.contains(id); };
    state_.openConversationIds.removeIf(isClosing);
    state_.recentlyCreatedConversationIds.removeIf(isClosing);
    // Closing the active tab leaves no active one instead of choosing a neighbour;
    // preferredConversationIdForEntry() then falls back to the last tab.
    if (state_.activeConversationId && requested.contains(*state_.activeConversationId)) {
        state_.activeConversationId.reset();
    }
    // Destroys the sessions, so pointers and references to them from editorSessionFor() or
    // ensureEditorSession() end here, before listeners are told.
    disposeSessions(closing);
    markTabsChanged();
    notify();
    saveOpenTabsNow();
}

void NotepadModeController::markConversationCreated(const QString& conversationId)
{
    const QString id = TextNormalizer::trim(conversationId);
    if (id.isEmpty()) {
        return;
    }
    // Removing before appending avoids a duplicate and moves a tab that is already open: with a b
    // c open, marking b gives a c b.
    state_.openConversationIds.removeAll(id);
    state_.openConversationIds.append(id);
    state_.activeConversationId = id;
    state_.recentlyCreatedConversationIds.removeAll(id);
    state_.recentlyCreatedConversationIds.prepend(id);
    closeOldestBeyondLimit();
    markTabsChanged();
    notify();
    saveOpenTabsNow();
}

void NotepadModeController::retainOpenConversations(const QSet<QString>& existingConversationIds)
{
    QStringList kept;
    QStringList dropped;
    for (const QString& id : state_.openConversationIds) {
        (existingConversationIds.contains(id) ? kept : dropped).append(id);
    }
    // Returning early leaves no stale recently created id behind, since each of those is also an
    // open one.
    if (dropped.isEmpty()) {
        return;
    }
    state_.openConversationIds = kept;
    // Unlike closing by request, losing the active task here moves on to the last remaining tab,
    // and to none only when no tab is left.
    if (!state_.activeConversationId || !kept.contains(*state_.activeConversationId)) {
        state_.activeConversationId = kept.isEmpty() ? std::nullopt : std::optional<QString>(kept.last());
    }
    QStringList recent;
    for (const QString& id : state_.recentlyCreatedConversationIds) {
        if (existingConversationIds.contains(id)) {
            recent.append(id);
        }
    }
    state_.recentlyCreatedConversationIds = recent;
    disposeSessions(dropped);
    markTabsChanged();
    notify();
    saveOpenTabsNow();
}

bool NotepadModeController::isProjectGroupCollapsed(const QString& projectId) const
{
    return state_.collapsedProjectIds.contains(projectId);
}

void NotepadModeController::toggleProjectGroup(const QString& projectId)
{
    const QString id = TextNormalizer::trim(projectId);
    if (id.isEmpty()) {
        return;
    }
    if (!state_.collapsedProjectIds.removeOne(id)) {
        state_.collapsedProjectIds.append(id);
    }
    notify();
}

void NotepadModeController::expandProjectGroup(const QString& projectId)
{
    const QString id = TextNormalizer::trim(projectId);
    if (!id.isEmpty() && state_.collapsedProjectIds.removeOne(id)) {
        notify();
    }
}

void NotepadModeController::setStatusFilter(const ConversationStatusFilter& filter)
{
    if (filter == statusFilter_) {
        return;
    }
    statusFilter_ = filter;
    notify();
}

void NotepadModeController::setTaskBarPlacement(NotepadTaskBarPlacement placement)
{
    if (placement == state_.taskBarPlacement) {
        return;
    }
    // Lets a restore() that runs later keep this choice over the stored one.
    placementChangedLocally_ = true;
    state_.taskBarPlacement = placement;
    notify();
    try {
        store_.writeTaskBarPlacement(placement);
    } catch (...) {
        AppLogger::instance().warning(QStringLiteral("notepad task bar placement could not be saved"),
                                      QStringLiteral("workspace"), LogDetails::object(),
                                      exceptionText(std::current_exception()));
    }
}

// A new session starts with an empty value and is filled by the same update as an existing one, so
// both paths end with the composer's state. The map owns sessions through pointers, so the
// returned reference stays valid while other sessions come and go, until this one is erased or
// dispose() runs.
NotepadEditorSession& NotepadModeController::ensureEditorSession(const QString& conversationId,
                                                                 const std::optional<QString>& dialogId,
                                                                 const ComposerTextController& composer)
{
    auto found = sessions_.find(conversationId);
    if (found == sessions_.end()) {
        found = sessions_
                    .emplace(conversationId,
                             std::make_unique<NotepadEditorSession>(conversationId, dialogId, TextEditingValue()))
                    .first;
    }
    found->second->updateEditorState(dialogId, composer);
    return *found->second;
}

NotepadEditorSession* NotepadModeController::editorSessionFor(const QString& conversationId) const
{
    const auto found = sessions_.find(conversationId);
    return found == sessions_.end() ? nullptr : found->second.get();
}

void NotepadModeController::flushOpenTabs()
{
    saveTimer_->stop();
    if (!hasPendingSave_) {
        return;
    }
    // Cleared before the write, so a failed write does not stay pending; the next change to the
    // tabs writes the full list anyway.
    hasPendingSave_ = false;
    writeOpenTabs();
}

void NotepadModeController::dispose()
{
    if (disposed_) {
        return;
    }
    // Has to come before disposed_ is set, because writeOpenTabs() does nothing once it is.
    flushOpenTabs();
    disposed_ = true;
    sessions_.clear();
}

void NotepadModeController::markTabsChanged()
{
    tabsChangedLocally_ = true;
    hasTabHistory_ = true;
}

void NotepadModeController::closeOldestBeyondLimit()
{
    if (state_.openConversationIds.size() <= kMaxOpenTabs) {
        return;
    }
    // With 101 tabs open, firstNewest is 1 and just the first tab goes, unless it is the active
    // one, in which case the second goes.
    const QStringList newest = newestIds(state_.openConversationIds, kMaxOpenTabs, state_.activeConversationId);
    const QSet<QString> kept(newest.begin(), newest.end());
    QStringList closed;
    for (const QString& id : state_.openConversationIds) {
        if (!kept.contains(id)) {
            closed.append(id);
        }
    }
    state_.openConversationIds = newest;
    state_.recentlyCreatedConversationIds.removeIf([&kept](const QString& id) { return !kept.contains(id); });
    disposeSessions(closed);
    logTabsLeftOut(QStringLiteral("notepad closed its oldest tabs to stay within its limit of open tabs"),
                   newest.size(), closed.size());
}

void NotepadModeController::saveOpenTabsNow()
{
    // This write carries the whole current list, so a delayed one still waiting has become
    // needless and is cancelled.
    saveTimer_->stop();
    hasPendingSave_ = false;
    writeOpenTabs();
}

void NotepadModeController::scheduleSave()
{
    hasPendingSave_ = true;
    // Each switch starts the delay anew: switches at 0, 150 and 300 ms lead to one write at about
    // 500 ms.
    saveTimer_->start(kSwitchSaveDelayMs);
}

void NotepadModeController::writeOpenTabs()
{
    if (disposed_) {
        return;
    }
    try {
        store_.writeOpenTabs({state_.openConversationIds, state_.activeConversationId});
    } catch (...) {
        AppLogger::instance().warning(QStringLiteral("notepad open tabs could not be saved"),
                                      QStringLiteral("workspace"), LogDetails::object(),
                                      exceptionText(std::current_exception()));
    }
}

void NotepadModeController::disposeSessions(const QStringList& conversationIds)
{
    for (const QString& id : conversationIds) {
        sessions_.erase(id);
    }
}

void NotepadModeController::notify()
{
    if (!disposed_) {
        emit changed();
    }
}

} // namespace quillory
