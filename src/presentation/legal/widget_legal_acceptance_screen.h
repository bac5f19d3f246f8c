#pragma once

#include "application/services/legal/legal_acceptance_screen.h"

#include <QPointer>
#include <QWidget>

namespace quillory {

// Shows the legal documents for acceptance over the whole of `host` (the window) and answers
// whether the user accepted them there. A host that has gone answers false without a page.
class WidgetLegalAcceptanceScreen final : public LegalAcceptanceScreen {
public:
    explicit WidgetLegalAcceptanceScreen(QWidget* host);

    QCoro::Task<bool> showLegalAcceptanceScreen() override;

private:
    QPointer<QWidget> host_;
};

} // namespace quillory
