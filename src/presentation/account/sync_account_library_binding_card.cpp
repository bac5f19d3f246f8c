/*
 * Shows what SyncAccountTexts makes of the binding facts and passes a click on the review button
 * on as a signal. The card decides nothing itself: whoever connects to reviewRequested opens the
 * review.
 */
#include "presentation/account/sync_account_library_binding_card.h"

#include "presentation/account/forms/sync_account_button.h"
#include "presentation/account/sync_account_fact_lines.h"
#include "presentation/account/sync_account_label.h"
#include "presentation/account/sync_account_texts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory {

SyncAccountLibraryBindingCard::SyncAccountLibraryBindingCard(QWidget* parent)
    : SyncAccountInfoCard(QStringLiteral("syncAccountLibraryBindingCard"), true, parent)
    , lines_(new SyncAccountFactLines(QStringLiteral("syncAccountLibraryBindingSummary"), this))
    , detail_(syncAccountWrappedLabel(QStringLiteral("syncAccountLibraryBindingDetail"), AppTextStyle::bodySmall, this))
    , hint_(syncAccountWrappedLabel(QStringLiteral("syncAccountLibraryBindingHint"), AppTextStyle::bodySmall, this))
    , review_(new SyncAccountButton(QStringLiteral("syncAccountLibraryResolutionButton"),
                                    QStringLiteral("Review safe options"), SyncAccountButton::Look::outlined, this))
{
    // The empty subtitle keeps the subtitle label hidden.
    setHeading(QStringLiteral("Library binding"), QString(), QStringLiteral("⇄"));
    detail_->setForegroundRole(QPalette::PlaceholderText);
    connect(review_, &QPushButton::clicked, this, &SyncAccountLibraryBindingCard::reviewRequested);
    body()->addWidget(lines_);
    body()->addWidget(detail_);
    body()->addWidget(hint_);
    body()->addWidget(review_);
}

void SyncAccountLibraryBindingCard::setFacts(const SyncAccountFacts& facts)
{
    // Equal lines are left as they are by the fact lines widget, so frequent calls do not rebuild
    // the rows.
    lines_->setLines(SyncAccountTexts::bindingFactLines(facts));
    detail_->setText(SyncAccountTexts::bindingDetailLine(facts.compatibility, facts.binding.has_value()));
    // This one optional decides on both the hint and the button: they appear together when the
    // compatibility calls for a review and are hidden together otherwise, so the button never
    // stands without its explanation.
    const std::optional<QString> hint = SyncAccountTexts::bindingReviewHint(facts.compatibility);
    hint_->setText(hint.value_or(QString()));
    hint_->setVisible(hint.has_value());
    review_->setVisible(hint.has_value());
}

} // namespace quillory
