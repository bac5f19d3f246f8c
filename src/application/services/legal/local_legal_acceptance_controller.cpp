/*
 * Moves the device's acceptance record from pending to sent in the store. Lookups go through
 * currentRecord, which hides a record that does not match the given payload, so callers must name
 * the documents they mean. recordAccepted comes first; markSent has an effect only once a matching
 * record exists.
 */
#include "application/services/legal/local_legal_acceptance_controller.h"

#include "domain/models/legal_document_catalog.h"
#include "infrastructure/preferences/local_legal_acceptance_store.h"

#include <QTimeZone>

namespace quillory {

LocalLegalAcceptanceController::LocalLegalAcceptanceController(LocalLegalAcceptanceStore& store, const Clock& clock)
    : store_(store)
    , clock_(clock)
{
}

QDateTime LocalLegalAcceptanceController::now() const
{
    return QDateTime::fromMSecsSinceEpoch(clock_.nowMs(), Qt::UTC);
}

std::optional<LocalLegalAcceptanceRecord>
LocalLegalAcceptanceController::currentRecord(const LegalAcceptancePayload& payload) const
{
    // The store is read on each call and no copy is kept here, so a write or a clear shows in the
    // next lookup.
    std::optional<LocalLegalAcceptanceRecord> stored = store_.read();
    if (!stored || !stored->matches(payload)) {
        return std::nullopt;
    }
    return stored;
}

bool LocalLegalAcceptanceController::hasCurrentAcceptance(const LegalAcceptancePayload& payload) const
{
    return currentRecord(payload).has_value();
}

void LocalLegalAcceptanceController::recordAccepted(const LegalAcceptancePayload& payload, const QString& source)
{
    // This also takes the place of a record already marked sent: the status starts again at
    // pending, with no sent time.
    store_.write(LocalLegalAcceptanceRecord{.acceptance = payload,
                                            .acceptanceText = LegalDocumentCatalog::acceptanceText,
                                            .acceptedAt = now(),
                                            .syncStatus = LocalLegalAcceptanceSyncStatus::pending,
                                            .sentAt = std::nullopt,
                                            .source = source});
}

void LocalLegalAcceptanceController::markSent(const LegalAcceptancePayload& payload)
{
    // A record of other documents is left untouched, so a confirmation for one version never marks
    // another as sent. A repeated call writes the record again with a newer sent time.
    if (const std::optional<LocalLegalAcceptanceRecord> record = currentRecord(payload)) {
        store_.write(record->copyWith(LocalLegalAcceptanceSyncStatus::sent, now()));
    }
}

void LocalLegalAcceptanceController::clear()
{
    store_.clear();
}

} // namespace quillory
