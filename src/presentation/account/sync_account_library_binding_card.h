#pragma once

#include "presentation/account/sync_account_info_card.h"

class QLabel;

namespace quillory {

class SyncAccountButton;
class SyncAccountFactLines;
struct SyncAccountFacts;

// The side card "Library binding": to which account the library belongs and whether that fits the
// signed-in one; where it does not, "Review safe options" asks for the binding review.
class SyncAccountLibraryBindingCard final : public SyncAccountInfoCard {
    Q_OBJECT

public:
    explicit SyncAccountLibraryBindingCard(QWidget* parent = nullptr);

    void setFacts(const SyncAccountFacts& facts);

signals:
    void reviewRequested();

private:
    SyncAccountFactLines* lines_;
    QLabel* detail_;
    QLabel* hint_;
    SyncAccountButton* review_;
};

} // namespace quillory
