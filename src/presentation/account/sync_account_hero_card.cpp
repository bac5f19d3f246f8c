#include "presentation/account/sync_account_hero_card.h"

#include "presentation/account/sync_account_label.h"
#include "presentation/shared/quillory_header_icon.h"

#include <QBoxLayout>
#include <QLabel>

namespace quillory {

SyncAccountHeroCard::SyncAccountHeroCard(QWidget* parent)
    : SyncAccountInfoCard(QStringLiteral("syncAccountHeroCard"), false, parent)
    , header_(new QBoxLayout(QBoxLayout::LeftToRight))
    , title_(syncAccountWrappedLabel(QStringLiteral("syncAccountHeroTitle"), AppTextStyle::titleMedium, this, 800))
    , description_(
          syncAccountWrappedLabel(QStringLiteral("syncAccountHeroDescription"), AppTextStyle::bodyMedium, this))
    , statePill_(syncAccountWrappedLabel(QStringLiteral("syncAccountHeroPill"), AppTextStyle::labelMedium, this, 600))
    , emailPill_(
          syncAccountWrappedLabel(QStringLiteral("syncAccountHeroEmailPill"), AppTextStyle::labelMedium, this, 600))
{
    auto* localPill =
        syncAccountWrappedLabel(QStringLiteral("syncAccountHeroLocalPill"), AppTextStyle::labelMedium, this, 600);
    localPill->setText(QStringLiteral("⚡ Local-first workspace"));
    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    for (QLabel* pill : {statePill_, localPill, emailPill_}) {
        pill->setWordWrap(false);
        pill->setContentsMargins(10, 4, 10, 4);
        pills->addWidget(pill);
    }
    pills->addStretch(1);
    auto* icon = new QuilloryHeaderIcon(48, this);
    icon->setObjectName(QStringLiteral("syncAccountHeroIcon"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(title_);
    texts->addWidget(description_);
    header_->setSpacing(16);
    header_->addWidget(icon, 0, Qt::AlignTop | Qt::AlignLeft);
    header_->addLayout(texts, 1);
    body()->addLayout(header_);
    body()->addLayout(pills);
}

void SyncAccountHeroCard::setContent(const SyncAccountTexts::Hero& hero, const std::optional<QString>& userEmail)
{
    title_->setText(hero.title);
    description_->setText(hero.description);
    statePill_->setText(hero.pillSymbol + QStringLiteral("  ") + hero.pillLabel);
    emailPill_->setText(userEmail ? QStringLiteral("@  ") + *userEmail : QString());
    emailPill_->setVisible(userEmail.has_value());
}

int SyncAccountHeroCard::innerWidth() const
{
    const QMargins margins = layout()->contentsMargins();
    return width() - margins.left() - margins.right();
}

void SyncAccountHeroCard::resizeEvent(QResizeEvent* event)
{
    SyncAccountInfoCard::resizeEvent(event);
    // Beside the texts while they keep a readable width, above them when narrower.
    header_->setDirection(headerIsRow() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

} // namespace quillory
