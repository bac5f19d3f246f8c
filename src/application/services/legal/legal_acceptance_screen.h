#pragma once

#include <qcoro/qcorotask.h>

namespace quillory {

// Shows the legal documents for acceptance and answers whether the user ticked the box and chose
// "Accept and Continue" (false when the screen went any other way). The account screens provide it.
class LegalAcceptanceScreen {
public:
    virtual ~LegalAcceptanceScreen() = default;
    virtual QCoro::Task<bool> showLegalAcceptanceScreen() = 0;
};

} // namespace quillory
