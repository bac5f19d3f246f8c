#pragma once

#include "application/services/legal/cloud_access_gate.h"
#include "application/services/legal/legal_cloud_access_result.h"
#include <memory>

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillory {

template <typename T> class SharedFlight;

class AuthSessionManager;
class Clock;
class LocalLegalAcceptanceController;

// Answers whether the signed-in account may use the cloud: it has accepted the current Terms of
// Use and Privacy Policy. An allowed answer is kept for a day per account, a required one until a
// forced check; one server check runs at a time. An acceptance given on this device that the
// server does not know yet is sent on the user's behalf. Errors never leave the gate: they become
// the published result.
//
// Whoever learns from the server that the account is clear (a legal status that requires nothing,
// an accepted acceptance, through the session manager) clears the gate too, so a requirement the
// gate remembered never blocks sync after the user accepted in the sign-in flow.
class LegalCloudAccessController final : public QObject, public CloudAccessGate {
    Q_OBJECT

public:
    static constexpr qint64 allowedCacheLifetimeMs = 86'400'000;

    LegalCloudAccessController(AuthSessionManager& sessions, LocalLegalAcceptanceController& localAcceptance,
                               const Clock& clock, QObject* parent = nullptr);

    const LegalCloudAccessResult& result() const { return result_; }

    QCoro::Task<LegalCloudAccessResult> checkCloudAccess(bool forceRefresh = false) override;
    // Posts the acceptance of the current documents and publishes the outcome.
    QCoro::Task<LegalCloudAccessResult> acceptCurrentLegalDocuments();
    // The sync server refused a request for missing acceptance.
    void markAcceptanceRequired(std::exception_ptr error) override;

signals:
    void changed();

private:
    bool allowedCacheIsFresh() const;
    void clearAllowedCache();
    void setAllowedResult();
    void setResult(LegalCloudAccessResult result);
    QCoro::Task<LegalCloudAccessResult> runServerCheck();
    QCoro::Task<std::optional<LegalCloudAccessResult>> replayCurrentLocalAcceptanceIfAvailable();
    std::optional<QString> sessionAccountId() const;

    AuthSessionManager& sessions_;
    LocalLegalAcceptanceController& localAcceptance_;
    const Clock& clock_;
    LegalCloudAccessResult result_;
    std::shared_ptr<SharedFlight<LegalCloudAccessResult>> inFlightCheck_;
    std::optional<QString> allowedAccountId_;
    std::optional<qint64> allowedUntilMs_;
};

} // namespace quillory
