#pragma once

#include "domain/models/legal_acceptance_payload.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace quillory {

class LegalAcceptanceScreen;
class LocalLegalAcceptanceController;

// What a view does before a cloud feature: make sure this device has accepted the current
// documents, asking the user once per document version, and note when the server has them.
class LocalLegalAcceptanceFlow {
public:
    LocalLegalAcceptanceFlow(LocalLegalAcceptanceController& controller, LegalAcceptanceScreen& screen);

    // True at once when the current documents are accepted on this device. Otherwise false when
    // `viewStillShown` says the calling view has gone; else the acceptance screen is shown, and
    // only an acceptance there is recorded (pending) and answers true.
    QCoro::Task<bool> ensureCurrentLocalLegalAcceptance(LegalAcceptancePayload currentPayload, QString source,
                                                        std::function<bool()> viewStillShown);
    // After the server accepted the current documents.
    void markCurrentLocalLegalAcceptanceSent(const LegalAcceptancePayload& currentPayload);

private:
    LocalLegalAcceptanceController& controller_;
    LegalAcceptanceScreen& screen_;
};

} // namespace quillory
