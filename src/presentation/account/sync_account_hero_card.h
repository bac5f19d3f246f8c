#pragma once

#include "presentation/account/sync_account_info_card.h"
#include "presentation/account/sync_account_texts.h"

#include <optional>

class QBoxLayout;
class QLabel;

namespace quillory {

// The card on top of the account page that sums up the account and the library: the program's
// icon beside (or, narrower, above) a title and a description, and a row of pills below: the
// state's pill, "Local-first workspace" and the signed-in e-mail address.
class SyncAccountHeroCard final : public SyncAccountInfoCard {
    Q_OBJECT

public:
    // The icon stands beside the texts from this inner width on, above them below.
    static constexpr int rowWidth = 640;

    explicit SyncAccountHeroCard(QWidget* parent = nullptr);

    void setContent(const SyncAccountTexts::Hero& hero, const std::optional<QString>& userEmail);
    int innerWidth() const;
    bool headerIsRow() const { return innerWidth() >= rowWidth; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QBoxLayout* header_;
    QLabel* title_;
    QLabel* description_;
    QLabel* statePill_;
    QLabel* emailPill_;
};

} // namespace quillory
