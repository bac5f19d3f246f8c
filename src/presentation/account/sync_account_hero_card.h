#pragma once

#include "presentation/account/sync_account_facts.h"
#include "presentation/account/sync_account_info_card.h"
#include "presentation/account/sync_account_modes.h"

#include <QPointer>
#include <QString>

#include <optional>

class QBoxLayout;
class QLabel;
class QVariantAnimation;

namespace quillory {

class SyncAccountHeroPill;

// The card on top of the account page that sums up the account and the library: the program's
// icon beside (or, narrower, above) a title and a description, and below them a row of pills that
// wraps on a narrow page: the state's pill, "Local-first workspace" and the signed-in e-mail
// address. The title and the description cross-fade when what they speak of changes (the
// session's state or storage, whether sync is configured, the binding's fit or the form's mode);
// any other change swaps the text at once.
class SyncAccountHeroCard final : public SyncAccountInfoCard {
    Q_OBJECT

public:
    // The icon stands beside the texts from this inner width on, above them below.
    static constexpr int rowWidth = 640;
    static constexpr int crossFadeMs = 220;

    explicit SyncAccountHeroCard(QWidget* parent = nullptr);

    void setFacts(const SyncAccountFacts& facts, SyncAccountFormMode mode, bool requiresDeviceSessionRefresh);
    int innerWidth() const;
    bool headerIsRow() const { return innerWidth() >= rowWidth; }
    // Whether the texts are cross-fading now, and how far the new ones have come in (1 when shown).
    bool isCrossFading() const;
    qreal textOpacity() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Keeps the leaving texts over the new ones while the card's layout moves them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the cross-fade follows: the five values joined with "-".
    static QString fadeKey(const SyncAccountFacts& facts, SyncAccountFormMode mode);
    void crossFade();
    void finishCrossFade();

    QBoxLayout* header_;
    QWidget* texts_;
    QLabel* title_;
    QLabel* description_;
    // The texts as they were, over the new ones while they fade out.
    QLabel* leaving_;
    SyncAccountHeroPill* statePill_;
    SyncAccountHeroPill* emailPill_;
    QPointer<QVariantAnimation> fade_;
    std::optional<QString> fadeKey_;
};

} // namespace quillory
