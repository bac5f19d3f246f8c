#pragma once

#include "application/notepad/notepad_mode_state.h"
#include "application/services/editor/text_editing_value.h"
#include "core/conversation_status_filter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace quillory {

class ComposerTextController;
class NotepadEditorSession;
class NotepadModePreferencesStore;
class SingleShotTimer;
class TimerFactory;

// Notepad mode's state across its entries and exits: the open tabs and the active one, the tasks
// created in notepad mode, the collapsed project groups, the notepad's status filter (in memory
// only, DRAFT, OPEN and EXECUTING at first), the task-bar placement and one editor session per
// open task. The workspace builds one for its whole life, long before notepad mode is entered.
//
// At most kMaxOpenTabs tabs are open, more than anyone can work through in a strip: opening one
// more closes the oldest (the first in tab order, never the active one), and a longer stored list
// is cut to its newest tabs as it is restored. Each cut is logged.
//
// The tabs are written at once after a tab is added, closed, created or dropped, and 200 ms after
// the last of a run of switches between open tabs, so switching costs one write. A pending write
// is made by flushOpenTabs() (the workspace calls it when notepad mode is left and whenever the
// application leaves the foreground) and by dispose(). A write that fails is logged as a warning
// and the state in memory stands; the next write carries all of it again.
class NotepadModeController final : public QObject {
    Q_OBJECT

public:
    static constexpr int kSwitchSaveDelayMs = 200;
    static constexpr int kMaxOpenTabs = 100;

    NotepadModeController(NotepadModePreferencesStore& store, TimerFactory& timers, QObject* parent = nullptr);
    ~NotepadModeController() override;

    const NotepadModeState& state() const { return state_; }
    const ConversationStatusFilter& statusFilter() const { return statusFilter_; }
    // A stored record of tabs was read, or the tabs changed in this run.
    bool hasTabHistory() const { return hasTabHistory_; }
    bool hasPendingSave() const { return hasPendingSave_; }

    // Applies the stored placement and tabs, once; later calls do nothing. A placement or tabs
    // changed before it ran win over the stored ones. Ids are trimmed, blank ones dropped and a
    // repeated id kept at its first place; a stored active id that is not among them gives way to
    // the last id. Beyond kMaxOpenTabs the oldest are left out (the active one stays). Writes
    // nothing.
    void restore();

    // The active tab while it is open, else the last tab, else none.
    std::optional<QString> preferredConversationIdForEntry() const;
    // Opens the workspace's selected task when there is no tab history at all.
    void prepareForEntry(const std::optional<QString>& selectedConversationId);

    void openConversation(const QString& conversationId);
    void closeConversation(const QString& conversationId) { closeConversations({conversationId}); }
    void closeConversations(const QStringList& conversationIds);
    // A task just created in notepad mode: its tab goes last, becomes active and leads the
    // recently created ones.
    void markConversationCreated(const QString& conversationId);
    // Drops the tabs of tasks that no longer exist.
    void retainOpenConversations(const QSet<QString>& existingConversationIds);

    // The items of recently created tasks first (most recent first, one item per task: the last
    // one of that task), then every other item in the given order.
    template <typename Item, typename IdOf>
    QList<Item> putRecentlyCreatedFirst(const QList<Item>& items, IdOf idOf) const;

    bool isProjectGroupCollapsed(const QString& projectId) const;
    void toggleProjectGroup(const QString& projectId);
    void expandProjectGroup(const QString& projectId);

    void setStatusFilter(const ConversationStatusFilter& filter);

    // Writes the placement; a failed write is logged as a warning, the placement stays in force.
    void setTaskBarPlacement(NotepadTaskBarPlacement placement);
    void toggleTaskBarPlacement() { setTaskBarPlacement(otherNotepadTaskBarPlacement(state_.taskBarPlacement)); }

    // The task's session with the value of `composer` (the editor service's), taken without copying
    // its text.
    NotepadEditorSession& ensureEditorSession(const QString& conversationId, const std::optional<QString>& dialogId,
                                              const ComposerTextController& composer);
    NotepadEditorSession* editorSessionFor(const QString& conversationId) const;

    // Writes a pending save now; does nothing when none is pending.
    void flushOpenTabs();
    // Writes a pending save, disposes the sessions and stops telling listeners. Idempotent.
    void dispose();

signals:
    void changed();

private:
    void markTabsChanged();
    // Closes the oldest tabs other than the active one while more than kMaxOpenTabs are open.
    void closeOldestBeyondLimit();
    void saveOpenTabsNow();
    void scheduleSave();
    void writeOpenTabs();
    void disposeSessions(const QStringList& conversationIds);
    void notify();

    NotepadModePreferencesStore& store_;
    std::unique_ptr<SingleShotTimer> saveTimer_;
    NotepadModeState state_;
    ConversationStatusFilter statusFilter_;
    std::map<QString, std::unique_ptr<NotepadEditorSession>> sessions_;
    bool placementChangedLocally_ = false;
    bool tabsChangedLocally_ = false;
    bool hasTabHistory_ = false;
    bool hasPendingSave_ = false;
    bool restored_ = false;
    bool disposed_ = false;
};

template <typename Item, typename IdOf>
QList<Item> NotepadModeController::putRecentlyCreatedFirst(const QList<Item>& items, IdOf idOf) const
{
    const QStringList& recent = state_.recentlyCreatedConversationIds;
    if (recent.isEmpty()) {
        return items;
    }
    QHash<QString, qsizetype> lastIndexById;
    QList<Item> rest;
    for (qsizetype index = 0; index < items.size(); ++index) {
        const QString id = idOf(items[index]);
        if (recent.contains(id)) {
            lastIndexById.insert(id, index);
        } else {
            rest.append(items[index]);
        }
    }
    QList<Item> ordered;
    ordered.reserve(items.size());
    for (const QString& id : recent) {
        const auto found = lastIndexById.constFind(id);
        if (found != lastIndexById.constEnd()) {
            ordered.append(items[*found]);
        }
    }
    ordered.append(rest);
    return ordered;
}

} // namespace quillory
