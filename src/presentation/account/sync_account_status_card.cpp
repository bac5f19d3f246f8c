/*
 * Shows the session's state as text: the constructor sets a fixed heading and one block of lines,
 * and each setFacts call builds the whole list anew from the facts and hands it to that block.
 */
#include "presentation/account/sync_account_status_card.h"

#include "presentation/account/sync_account_fact_lines.h"
#include "presentation/account/sync_account_texts.h"

#include <QVBoxLayout>

namespace quillory {

SyncAccountStatusCard::SyncAccountStatusCard(QWidget* parent)
    : SyncAccountInfoCard(QStringLiteral("syncAccountStatusCard"), true, parent)
    , lines_(new SyncAccountFactLines(QStringLiteral("syncAccountStatusSummary"), this))
{
    setHeading(QStringLiteral("Session status"), QString(), QStringLiteral("●"));
    body()->addWidget(lines_);
}

void SyncAccountStatusCard::setFacts(const SyncAccountFacts& facts)
{
    lines_->setLines(SyncAccountTexts::statusLines(facts));
}

} // namespace quillory
