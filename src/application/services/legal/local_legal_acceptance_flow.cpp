/*
 * Lets a cloud feature go ahead once the current documents are accepted on this device, and shows
 * the acceptance screen when they are not. A new acceptance is stored as pending; the caller
 * reports the server's confirmation separately through markCurrentLocalLegalAcceptanceSent.
 */
#include "application/services/legal/local_legal_acceptance_flow.h"

#include "application/services/legal/legal_acceptance_screen.h"
#include "application/services/legal/local_legal_acceptance_controller.h"

namespace quillory {

LocalLegalAcceptanceFlow::LocalLegalAcceptanceFlow(LocalLegalAcceptanceController& controller,
                                                   LegalAcceptanceScreen& screen)
    : controller_(controller)
    , screen_(screen)
{
}

// The arguments are taken by value because the coroutine uses them after it has been suspended,
// when references to a caller's temporaries could dangle.
QCoro::Task<bool> LocalLegalAcceptanceFlow::ensureCurrentLocalLegalAcceptance(LegalAcceptancePayload currentPayload,
                                                                              QString source,
                                                                              std::function<bool()> viewStillShown)
{
    if (controller_.hasCurrentAcceptance(currentPayload)) {
        co_return true;
    }
    // An empty function skips this test and counts as a view still shown.
    if (viewStillShown && !viewStillShown()) {
        co_return false;
    }
    QCoro::Task<bool> showing = screen_.showLegalAcceptanceScreen();
    const bool accepted = co_await std::move(showing);
    if (!accepted) {
        co_return false;
    }
    // The view is not asked about again after the screen, so an acceptance given there is recorded
    // even if the view has closed meanwhile.
    controller_.recordAccepted(currentPayload, source);
    co_return true;
}

void LocalLegalAcceptanceFlow::markCurrentLocalLegalAcceptanceSent(const LegalAcceptancePayload& currentPayload)
{
    controller_.markSent(currentPayload);
}

} // namespace quillory
