/*
 * Loads the unresolved conflicts, turns them into cards and runs the acknowledge and open actions
 * on them. reload() starts load(), which stores the rows and their card contents, and publish()
 * then combines those contents with the two busy sets into the list model. An action goes through
 * startCardAction(), which marks the card, and ends in finishCardAction(), which removes the mark.
 * State is changed before publish(), and publish() runs before changed(), so observers find the
 * model up to date.
 */
#include "application/sync_alerts/sync_conflicts_screen_controller.h"

#include "application/services/sync/sync_conflict_operations.h"
#include "application/workspace/workspace_work.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "core/utils/unhandled_error_zone.h"

#include <QPointer>

namespace quillory {

SyncConflictsScreenController::SyncConflictsScreenController(SyncConflictOperations& conflicts, WorkspaceWork& work,
                                                             QObject* parent)
    : QObject(parent)
    , conflicts_(conflicts)
    , work_(work)
{
}

SyncConflictsScreenController::~SyncConflictsScreenController() = default;

void SyncConflictsScreenController::reload()
{
    // The loading state makes publish() empty the model at once, while entries_ and contents_ keep
    // the previous load until the new one ends.
    loadState_ = LoadState::loading;
    loadError_.clear();
    publish();
    emit changed();
    // Raising the number here makes any load still running outdated.
    work_.start(load(++loadGeneration_));
}

QCoro::Task<> SyncConflictsScreenController::load(int generation)
{
    QPointer<SyncConflictsScreenController> self(this);
    std::vector<ConflictStagingEntry> entries;
    QString error;
    try {
        QCoro::Task<std::vector<ConflictStagingEntry>> listing = conflicts_.listUnresolvedConflicts();
        entries = co_await std::move(listing);
    } catch (...) {
        error = exceptionText(std::current_exception());
        AppLogger::instance().error(QStringLiteral("sync alerts could not be loaded"), QStringLiteral("sync"),
                                    LogDetails::object(), error);
    }
    // Tested before any member is written, since the controller may have been destroyed during the
    // wait. If load 1 ends after load 2 was started, 1 differs from 2 and its result is dropped,
    // though its error has already been logged.
    if (self.isNull() || generation != loadGeneration_) {
        co_return;
    }
    // A default-constructed QString is null, so an error left untouched means the listing
    // succeeded.
    if (!error.isNull()) {
        loadState_ = LoadState::failed;
        loadError_ = error;
        entries_.clear();
        contents_.clear();
    } else {
        loadState_ = LoadState::loaded;
        entries_ = std::move(entries);
        contents_.clear();
        // The snapshots are parsed once per load here, and publish() only copies the results.
        for (const ConflictStagingEntry& entry : entries_) {
            contents_.push_back(SyncConflictCardContent::of(entry));
        }
    }
    publish();
    emit changed();
}

const ConflictStagingEntry* SyncConflictsScreenController::entryOf(const QString& conflictId) const
{
    // The pointer returned refers into entries_ and is valid only until a load replaces that
    // vector.
    for (const ConflictStagingEntry& entry : entries_) {
        if (entry.id == conflictId) {
            return &entry;
        }
    }
    return nullptr;
}

void SyncConflictsScreenController::acknowledge(const QString& conflictId)
{
    startCardAction(conflictId, acknowledging_, &SyncConflictsScreenController::runAcknowledge);
}

void SyncConflictsScreenController::openAffectedItem(const QString& conflictId)
{
    startCardAction(conflictId, opening_, &SyncConflictsScreenController::runOpen);
}

void SyncConflictsScreenController::startCardAction(
    const QString& conflictId, QSet<QString>& busy,
    QCoro::Task<> (SyncConflictsScreenController::*run)(ConflictStagingEntry))
{
    const ConflictStagingEntry* entry = entryOf(conflictId);
    // An unknown id is ignored. isBusy() looks at both sets, so a card being opened cannot be
    // acknowledged at the same time.
    if (entry == nullptr || isBusy(conflictId)) {
        return;
    }
    busy.insert(conflictId);
    publish();
    emit changed();
    // The entry is passed by value, so the coroutine keeps its own copy even when a reload
    // replaces entries_.
    work_.start((this->*run)(*entry));
}

void SyncConflictsScreenController::finishCardAction(QSet<QString>& busy, const QString& conflictId)
{
    busy.remove(conflictId);
    publish();
    emit changed();
}

QCoro::Task<> SyncConflictsScreenController::runAcknowledge(ConflictStagingEntry entry)
{
    QPointer<SyncConflictsScreenController> self(this);
    bool acknowledged = false;
    try {
        QCoro::Task<> acknowledging = conflicts_.acknowledgeConflict(entry);
        co_await std::move(acknowledging);
        acknowledged = true;
    } catch (...) {
        // The page shows nothing of it; the guarded zone logs it.
        UnhandledErrorZone::report(std::current_exception());
    }
    if (self.isNull()) {
        co_return;
    }
    // reload() runs while the id is still marked busy, so the list is emptied before
    // finishCardAction() drops the mark. After a failure there is no reload, and removing the mark
    // makes the card usable again.
    if (acknowledged) {
        // The reloaded list no longer holds the alert.
        reload();
    }
    finishCardAction(acknowledging_, entry.id);
}

QCoro::Task<> SyncConflictsScreenController::runOpen(ConflictStagingEntry entry)
{
    QPointer<SyncConflictsScreenController> self(this);
    std::optional<SyncConflictOpenOutcome> outcome;
    try {
        QCoro::Task<SyncConflictOpenOutcome> opening = conflicts_.openAffectedItem(entry);
        outcome = co_await std::move(opening);
    } catch (...) {
        UnhandledErrorZone::report(std::current_exception());
    }
    if (self.isNull()) {
        co_return;
    }
    // The mark is removed for each outcome, a thrown exception included, before the page is told
    // to close or show a message.
    finishCardAction(opening_, entry.id);
    if (!outcome) {
        co_return;
    }
    if (outcome->opened) {
        emit affectedItemOpened();
    } else {
        emit messageRaised(outcome->message.value_or(QStringLiteral("Unable to open the affected item.")));
    }
}

void SyncConflictsScreenController::publish()
{
    std::vector<SyncConflictCardContent> cards;
    if (loadState_ == LoadState::loaded) {
        cards = contents_;
        // The flags are set on a copy, so contents_ stays free of them. Since the sets are kept
        // across loads, a card whose opening still runs is marked busy again after a reload.
        for (SyncConflictCardContent& card : cards) {
            card.isAcknowledging = acknowledging_.contains(card.id);
            card.isOpening = opening_.contains(card.id);
        }
    }
    cards_.setRecords(std::move(cards));
}

} // namespace quillory
