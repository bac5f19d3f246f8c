#pragma once

#include "application/sync_alerts/sync_conflict_card_list_model.h"
#include "domain/records/conflict_staging_table.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <vector>

namespace quillory {

class SyncConflictOperations;
class WorkspaceWork;

// What the sync alerts page shows: the load of the alert list (loading, failed with its error, or
// the cards), and which cards have an acknowledgement or an opening running. One action at a time
// per card; a card busy with either ignores both. An acknowledgement reloads the list; an opening
// that worked asks the page to close (affectedItemOpened), one that did not says why
// (messageRaised). The list is loaded when the page first shows, after an acknowledgement and on
// "Retry", never otherwise. The page observes it (changed()) and never touches the database.
class SyncConflictsScreenController final : public QObject {
    Q_OBJECT

public:
    enum class LoadState { loading, failed, loaded };

    // `work` counts what the controller starts, so the workspace waits for it before it goes.
    SyncConflictsScreenController(SyncConflictOperations& conflicts, WorkspaceWork& work, QObject* parent = nullptr);
    ~SyncConflictsScreenController() override;

    // Starts a new load of the list; one still running is dropped when it ends.
    void reload();
    LoadState loadState() const { return loadState_; }
    // The failed load's error text.
    const QString& loadError() const { return loadError_; }
    // The loaded cards (empty while loading or failed).
    SyncConflictCardListModel& cards() { return cards_; }
    const SyncConflictCardListModel& cards() const { return cards_; }

    void acknowledge(const QString& conflictId);
    void openAffectedItem(const QString& conflictId);
    bool isAcknowledging(const QString& conflictId) const { return acknowledging_.contains(conflictId); }
    bool isOpening(const QString& conflictId) const { return opening_.contains(conflictId); }

signals:
    void changed();
    // The editor now shows the alert's task or prompt: the page closes to show it.
    void affectedItemOpened();
    // Why the item could not be opened, for an information toast.
    void messageRaised(const QString& message);

private:
    QCoro::Task<> load(int generation);
    // Marks the card busy and starts `run` on its alert, unless the card is busy already.
    void startCardAction(const QString& conflictId, QSet<QString>& busy,
                         QCoro::Task<> (SyncConflictsScreenController::*run)(ConflictStagingEntry));
    void finishCardAction(QSet<QString>& busy, const QString& conflictId);
    QCoro::Task<> runAcknowledge(ConflictStagingEntry entry);
    QCoro::Task<> runOpen(ConflictStagingEntry entry);
    const ConflictStagingEntry* entryOf(const QString& conflictId) const;
    bool isBusy(const QString& conflictId) const { return isAcknowledging(conflictId) || isOpening(conflictId); }
    // Brings the cards to the entries and the busy sets.
    void publish();

    SyncConflictOperations& conflicts_;
    WorkspaceWork& work_;
    LoadState loadState_ = LoadState::loading;
    QString loadError_;
    int loadGeneration_ = 0;
    std::vector<ConflictStagingEntry> entries_;
    std::vector<SyncConflictCardContent> contents_;
    QSet<QString> acknowledging_;
    QSet<QString> opening_;
    SyncConflictCardListModel cards_;
};

} // namespace quillory
