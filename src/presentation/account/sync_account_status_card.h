#pragma once

#include "presentation/account/sync_account_info_card.h"

namespace quillory {

class SyncAccountFactLines;
struct SyncAccountFacts;

// The side card "Session status": the session's state, its secure storage and who is signed in.
class SyncAccountStatusCard final : public SyncAccountInfoCard {
    Q_OBJECT

public:
    explicit SyncAccountStatusCard(QWidget* parent = nullptr);

    void setFacts(const SyncAccountFacts& facts);

private:
    SyncAccountFactLines* lines_;
};

} // namespace quillory
