/*
 * Turns the outcome of a manual sync into one sentence or a few, and a matching tone. text() is a
 * ladder of early returns, so the order of its checks is the priority of the messages: a failed
 * pull comes before stops, stops before partial failures, and those before success. The local
 * count comes from the push summary and the remote count from the pull result. clean() and
 * finished() word these counts for runs without and with failures, and tone() applies the same
 * predicates in a shorter ladder of its own.
 */
#include "presentation/workspace/sync/manual_sync_outcome_message.h"

#include "presentation/workspace/sync/sync_disposition_message.h"

namespace quillory {
namespace {

using Disposition = SyncOrchestratorResultDisposition;
using Push = ForegroundSyncPushDisposition;
using Pull = ForegroundSyncPullDisposition;

// "3 remote changes", "1 local change".
QString changes(qint64 count, const QString& side)
{
    return QString::number(count) + QLatin1Char(' ') + side +
           (count == 1 ? QStringLiteral(" change") : QStringLiteral(" changes"));
}

bool pushIs(const ManualSyncOutcome& outcome, Push disposition)
{
    return outcome.pushDisposition == disposition;
}

bool pullIs(const ManualSyncOutcome& outcome, Pull disposition)
{
    return outcome.pullDisposition == disposition;
}

// Any one of the four counts is enough. failedMutationCount lies outside the summary, so it is
// tested separately.
bool hasFailures(const ManualSyncOutcome& outcome)
{
    const ManualSyncSummary& summary = outcome.summary;
    return summary.retryableFailureCount > 0 || summary.permanentFailureCount > 0 || summary.unsupportedCount > 0 ||
           outcome.failedMutationCount > 0;
}

// A run without a pull result counts as 0, the same as a pull that applied nothing.
qint64 remoteApplied(const ManualSyncOutcome& outcome)
{
    return outcome.pullResult ? outcome.pullResult->appliedCount : 0;
}

bool needsNewerApp(const ManualSyncOutcome& outcome)
{
    return outcome.pullResult && outcome.pullResult->skippedUnsupportedCount > 0;
}

// The block may show in the overall disposition or in just one of the two halves, so all three are
// tested.
bool isLegalBlock(const ManualSyncOutcome& outcome)
{
    return outcome.disposition == Disposition::blockedLegal || pushIs(outcome, Push::blockedLegalAcceptanceRequired) ||
           pullIs(outcome, Pull::blockedLegalAcceptanceRequired);
}

// A run that failed outright and one whose legal status was unavailable are treated as the same
// case and get the same message.
bool isUnavailable(const ManualSyncOutcome& outcome)
{
    return outcome.disposition == Disposition::failed || pushIs(outcome, Push::blockedLegalStatusUnavailable) ||
           pullIs(outcome, Pull::blockedLegalStatusUnavailable);
}

} // namespace

bool ManualSyncOutcomeMessage::needsSourceChoice(const ManualSyncOutcome& outcome)
{
    return outcome.disposition == Disposition::needsSourceChoice;
}

// A generation mismatch in either half is enough, whatever the overall disposition says. This can
// hold while text() reports a failed pull, because that check comes earlier there.
bool ManualSyncOutcomeMessage::needsRecovery(const ManualSyncOutcome& outcome)
{
    return outcome.disposition == Disposition::needsSyncRecovery || pushIs(outcome, Push::blockedGenerationMismatch) ||
           pullIs(outcome, Pull::blockedGenerationMismatch);
}

// Zero counts are left out of the sentence: (0, 3) gives "Pulled 3 remote changes." and (2, 0)
// gives "Synced 2 local changes."
QString ManualSyncOutcomeMessage::clean(qint64 local, qint64 remote)
{
    if (local == 0 && remote == 0) {
        return QStringLiteral("You're up to date.");
    }
    if (local == 0) {
        return QStringLiteral("Pulled ") + changes(remote, QStringLiteral("remote")) + QLatin1Char('.');
    }
    const QString pushed = QStringLiteral("Synced ") + changes(local, QStringLiteral("local"));
    if (remote == 0) {
        return pushed + QLatin1Char('.');
    }
    return pushed + QStringLiteral(" and ") + changes(remote, QStringLiteral("remote")) + QLatin1Char('.');
}

// Unlike clean(), it never says "You're up to date.", which would contradict the failure sentence
// that text() puts after it. (0, 5) gives "Sync finished with 5 remote changes pulled."
QString ManualSyncOutcomeMessage::finished(qint64 local, qint64 remote)
{
    if (local == 0 && remote == 0) {
        return QStringLiteral("Sync finished.");
    }
    const auto localPart = [&] { return changes(local, QStringLiteral("local")) + QStringLiteral(" synced"); };
    const auto remotePart = [&] { return changes(remote, QStringLiteral("remote")) + QStringLiteral(" pulled"); };
    if (local == 0) {
        return QStringLiteral("Sync finished with ") + remotePart() + QLatin1Char('.');
    }
    if (remote == 0) {
        return QStringLiteral("Sync finished with ") + localPart() + QLatin1Char('.');
    }
    return QStringLiteral("Sync finished with ") + localPart() + QStringLiteral(" and ") + remotePart() +
           QLatin1Char('.');
}

QString ManualSyncOutcomeMessage::autoHandled(qint64 count)
{
    if (count < 1) {
        return {};
    }
    return QStringLiteral("Preserved ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" local conflict as a new copy.")
                       : QStringLiteral(" local conflicts as new copies."));
}

QString ManualSyncOutcomeMessage::text(const ManualSyncOutcome& outcome)
{
    const qint64 local = outcome.summary.successCount;
    const qint64 conflicts = outcome.summary.autoHandledConflictCount;
    const qint64 remote = remoteApplied(outcome);
    const bool failures = hasFailures(outcome);
    const bool newerApp = needsNewerApp(outcome);
    const QString handled = autoHandled(conflicts);
    // The trailing space belongs to the lead, so it can stand before another sentence and leaves
    // no double space when there are no conflicts.
    const QString lead = conflicts >= 1 ? handled + QLatin1Char(' ') : QString();
    const bool pullFailed = outcome.pullPhase == ManualSyncPullPhase::failed;

    if (needsSourceChoice(outcome)) {
        return QStringLiteral("Sync needs your choice before cloud sync can continue.");
    }
    // With both directions in trouble the counts are dropped; this check must precede the next
    // one, which would otherwise claim that local changes synced.
    if (pullFailed && failures) {
        return QStringLiteral("Sync did not finish. Some local changes could not "
                              "sync, and remote sync failed.");
    }
    // With 2 local successes and 1 conflict this reads "Local changes synced. Preserved 1 local
    // conflict as a new copy. Remote sync failed."
    if (pullFailed) {
        return (local >= 1 ? QStringLiteral("Local changes synced. ") : QString()) + lead +
               QStringLiteral("Remote sync failed.");
    }
    if (needsRecovery(outcome)) {
        return QStringLiteral("Sync needs recovery. Choose how to continue safely.");
    }
    // The two whole-library results have fixed texts without counts, and as they return here,
    // later failure and conflict wording is not added to them.
    if (outcome.disposition == Disposition::promotedLocalLibrary) {
        return QStringLiteral("Logged in and synced your local library.");
    }
    if (outcome.disposition == Disposition::pulledCloudLibrary) {
        return QStringLiteral("Pulled your cloud library.");
    }
    if (isLegalBlock(outcome)) {
        // The result is dereferenced directly, so syncStoppedMessage must have a text for each
        // disposition passed to it in this method.
        return *syncStoppedMessage(Disposition::blockedLegal);
    }
    if (isUnavailable(outcome)) {
        return *syncStoppedMessage(Disposition::failed);
    }
    // A library of another account and a restore still running stop the run
    // before anything is tried; they say so rather than claiming the library is
    // up to date.
    if (outcome.disposition == Disposition::blockedAccountMismatch ||
        outcome.disposition == Disposition::blockedRestoreInProgress) {
        return *syncStoppedMessage(outcome.disposition);
    }
    if (outcome.isNotConfiguredOrAuthenticated()) {
        return *syncStoppedMessage(Disposition::blockedNotConfigured);
    }
    // The wording says "changes" rather than "local changes" because skipped remote ones are among
    // them.
    if (failures && newerApp) {
        return finished(local, remote) + QLatin1Char(' ') + lead + QStringLiteral("Some changes could not sync.");
    }
    if (failures) {
        return finished(local, remote) + QLatin1Char(' ') + lead +
               QStringLiteral("Some local changes will retry later or could not sync.");
    }
    const QString newer = QStringLiteral("Some remote changes need a newer app version.");
    if (newerApp) {
        // clean(0, 0) would say "You're up to date.", which does not fit with remote changes that
        // were left out.
        if (local == 0 && remote == 0) {
            return lead + newer;
        }
        return clean(local, remote) + QLatin1Char(' ') + lead + newer;
    }
    if (conflicts == 0) {
        // Skipped stale changes are mentioned only when nothing else moved; otherwise the counts
        // alone are told.
        if (outcome.pullResult && outcome.pullResult->skippedStaleCount >= 1 && local == 0 && remote == 0) {
            return QStringLiteral("You're up to date. Some stale remote changes were skipped.");
        }
        return clean(local, remote);
    }
    // Only conflicts were handled, so the "You're up to date." of clean(0, 0) is left out. With 3
    // local changes and 2 conflicts the line below gives "Synced 3 local changes. Preserved 2
    // local conflicts as new copies."
    if (local == 0 && remote == 0) {
        return handled;
    }
    return clean(local, remote) + QLatin1Char(' ') + handled;
}

// Only a failed pull is an error; failed local changes are info, and they outrank success even
// when other changes synced. A run in which nothing moved is info as well, by the last line.
AppToastTone ManualSyncOutcomeMessage::tone(const ManualSyncOutcome& outcome)
{
    if (outcome.pullPhase == ManualSyncPullPhase::failed) {
        return AppToastTone::error;
    }
    if (hasFailures(outcome) || needsNewerApp(outcome) || needsSourceChoice(outcome) || needsRecovery(outcome) ||
        isLegalBlock(outcome) || isUnavailable(outcome) || outcome.disposition == Disposition::blockedAccountMismatch ||
        outcome.disposition == Disposition::blockedRestoreInProgress) {
        return AppToastTone::info;
    }
    if (outcome.summary.successCount >= 1 || outcome.summary.autoHandledConflictCount >= 1 ||
        remoteApplied(outcome) >= 1) {
        return AppToastTone::success;
    }
    return AppToastTone::info;
}

} // namespace quillory
