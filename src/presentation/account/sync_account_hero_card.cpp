/*
 * Shows the title, description and pills that SyncAccountTexts and the facts give, and fades the
 * old texts into the new ones. For a fade, a picture of the old texts is laid over the text block,
 * the real labels get the new texts beneath it, and one animation drives the opacity of both
 * layers in opposite directions. The layout stays in force meanwhile, so an event filter on the
 * text block keeps the picture in place or ends the fade. Every way out of a fade goes through
 * finishCrossFade, which removes both effects and the picture.
 */
#include "presentation/account/sync_account_hero_card.h"

#include "presentation/account/sync_account_hero_pill.h"
#include "presentation/account/sync_account_label.h"
#include "presentation/account/sync_account_texts.h"
#include "presentation/shared/accessibility/accessible_traits.h"
#include "presentation/shared/quillory_header_icon.h"
#include "presentation/widgets/flow_layout.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QVariantAnimation>

namespace quillory {

// The members are built in the order of their declaration, and the labels rely on it: texts_ must
// exist before title_ and description_, which take it as their parent and read its font.
SyncAccountHeroCard::SyncAccountHeroCard(QWidget* parent)
    : SyncAccountInfoCard(QStringLiteral("syncAccountHeroCard"), false, parent)
    , header_(new QBoxLayout(QBoxLayout::LeftToRight))
    , texts_(new QWidget(this))
    , title_(syncAccountWrappedLabel(QStringLiteral("syncAccountHeroTitle"), AppTextStyle::titleMedium, texts_, 800))
    , description_(
          syncAccountWrappedLabel(QStringLiteral("syncAccountHeroDescription"), AppTextStyle::bodyMedium, texts_))
    , leaving_(new QLabel(this))
    , statePill_(new SyncAccountHeroPill(QStringLiteral("syncAccountHeroPill"), true, this))
    , emailPill_(new SyncAccountHeroPill(QStringLiteral("syncAccountHeroEmailPill"), false, this))
{
    auto* localPill = new SyncAccountHeroPill(QStringLiteral("syncAccountHeroLocalPill"), false, this);
    localPill->setText(QStringLiteral("⚡  Local-first workspace"));
    auto* pillRow = new QWidget(this);
    pillRow->setObjectName(QStringLiteral("syncAccountHeroPills"));
    auto* pills = new FlowLayout(pillRow, 8, 8);
    pills->setContentsMargins(0, 0, 0, 0);
    // The pills were built with the card as their parent, since the row did not exist yet for two
    // of them; here they move into it. The order of this list is their order in the row.
    for (SyncAccountHeroPill* pill : {statePill_, localPill, emailPill_}) {
        pill->setParent(pillRow);
        pills->addWidget(pill);
    }
    auto* icon = new QuilloryHeaderIcon(48, this);
    icon->setObjectName(QStringLiteral("syncAccountHeroIcon"));
    texts_->setObjectName(QStringLiteral("syncAccountHeroTexts"));
    auto* textColumn = new QVBoxLayout(texts_);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(6);
    textColumn->addWidget(title_);
    textColumn->addWidget(description_);
    header_->setSpacing(16);
    header_->addWidget(icon, 0, Qt::AlignTop | Qt::AlignLeft);
    header_->addWidget(texts_, 1);
    body()->addLayout(header_);
    body()->addWidget(pillRow);
    // A picture of the leaving texts, hidden from screen readers: they read the new texts at once.
    leaving_->setObjectName(QStringLiteral("syncAccountHeroLeavingTexts"));
    leaving_->setAttribute(Qt::WA_TransparentForMouseEvents);
    AccessibleTraits::markAsDecoration(*leaving_);
    leaving_->hide();
    // Moves and resizes of the text block come from the layout, not from this class, so
    // eventFilter is where the leaving picture learns of them.
    texts_->installEventFilter(this);
}

// The dash keeps neighbouring numbers apart: 1 and 12 give "1-12", while 11 and 2 give "11-2". The
// e-mail address and the device refresh flag are not part of the key, so a change of these alone
// does not start a fade.
QString SyncAccountHeroCard::fadeKey(const SyncAccountFacts& facts, SyncAccountFormMode mode)
{
    return QStringList{QString::number(int(facts.status)), QString::number(int(facts.persistence)),
                       QString::number(int(facts.hasAccountClient)), QString::number(int(facts.compatibility)),
                       QString::number(int(mode))}
        .join(QLatin1Char('-'));
}

void SyncAccountHeroCard::setFacts(const SyncAccountFacts& facts, SyncAccountFormMode mode,
                                   bool requiresDeviceSessionRefresh)
{
    const SyncAccountTexts::Hero hero = SyncAccountTexts::hero(facts, mode, requiresDeviceSessionRefresh);
    const QString key = fadeKey(facts, mode);
    // Equal texts are left alone: fading them into themselves would only dim them for a moment.
    const bool fades = fadeKey_ && *fadeKey_ != key && isVisible() &&
                       (title_->text() != hero.title || description_->text() != hero.description);
    // The key is stored even when nothing fades, so a change made while the card is hidden is not
    // faded in later. Before the first call there is no key, which is why the first texts appear
    // at once.
    fadeKey_ = key;
    // This has to come before the setText calls below, because crossFade takes its picture from
    // the labels as they stand.
    if (fades) {
        crossFade();
    }
    title_->setText(hero.title);
    description_->setText(hero.description);
    statePill_->setText(hero.pillSymbol + QStringLiteral("  ") + hero.pillLabel);
    emailPill_->setText(facts.userEmail ? QStringLiteral("@  ") + *facts.userEmail : QString());
    emailPill_->setVisible(facts.userEmail.has_value());
}

void SyncAccountHeroCard::crossFade()
{
    // A fade under way ends where it was going; the new one starts from the texts shown now.
    finishCrossFade();
    // Only the texts, on a clear ground: the card's own fill shows through both layers.
    const qreal ratio = texts_->devicePixelRatioF();
    // The picture is sized in device pixels: at a ratio of 2, a block of 300 by 60 gives 600 by
    // 120 pixels, and setDevicePixelRatio has it drawn at 300 by 60 again.
    QPixmap picture(texts_->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    texts_->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    leaving_->setPixmap(picture);
    leaving_->setGeometry(QRect(texts_->pos(), texts_->size()));
    leaving_->show();
    leaving_->raise();
    auto* leavingOpacity = new QGraphicsOpacityEffect(leaving_);
    leaving_->setGraphicsEffect(leavingOpacity);
    auto* comingOpacity = new QGraphicsOpacityEffect(texts_);
    comingOpacity->setOpacity(0.0);
    texts_->setGraphicsEffect(comingOpacity);
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(crossFadeMs);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    fade_->setEasingCurve(QEasingCurve::InOutQuad);
    // The two opacities add up to 1: at 0.25 the new texts stand at 0.25 and the old ones at 0.75.
    // The effects belong to their widgets and are captured as bare pointers, so this connection
    // must be gone before they are removed.
    connect(fade_, &QVariantAnimation::valueChanged, this, [leavingOpacity, comingOpacity](const QVariant& value) {
        comingOpacity->setOpacity(value.toReal());
        leavingOpacity->setOpacity(1.0 - value.toReal());
    });
    connect(fade_, &QVariantAnimation::finished, this, &SyncAccountHeroCard::finishCrossFade);
    // The animation deletes itself after it stops, and fade_, being a QPointer, then turns null by
    // itself.
    fade_->start(QAbstractAnimation::DeleteWhenStopped);
}

// Serves the normal end, a new fade that cuts in and a change of width, and may also be called
// with no fade under way. The disconnect comes first because setGraphicsEffect(nullptr) deletes
// the effects that the valueChanged handler writes to, and so that stopping cannot lead back here.
void SyncAccountHeroCard::finishCrossFade()
{
    if (fade_) {
        disconnect(fade_, nullptr, this, nullptr);
        fade_->stop();
    }
    texts_->setGraphicsEffect(nullptr);
    leaving_->setGraphicsEffect(nullptr);
    leaving_->hide();
    leaving_->clear();
}

bool SyncAccountHeroCard::isCrossFading() const
{
    return fade_ && fade_->state() == QAbstractAnimation::Running;
}

// Outside a fade there is no effect on the text block, which counts as fully shown.
qreal SyncAccountHeroCard::textOpacity() const
{
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(texts_->graphicsEffect());
    return effect != nullptr ? effect->opacity() : 1.0;
}

// Only watches, and passes each event on to the base class. A new height alone does not end the
// fade, since the old texts wrap by width; new texts with more lines may well change the height.
bool SyncAccountHeroCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == texts_ && leaving_->isVisible()) {
        if (event->type() == QEvent::Move) {
            leaving_->move(texts_->pos());
        } else if (event->type() == QEvent::Resize &&
                   static_cast<QResizeEvent*>(event)->oldSize().width() != texts_->width()) {
            // The old texts would wrap otherwise at the new width: the new ones show at once.
            finishCrossFade();
        }
    }
    return SyncAccountInfoCard::eventFilter(watched, event);
}

// The margins are the 20 pixels a side that the full-size info card sets, so the header turns into
// a row at a card width of 680: 680 - 40 = 640, which is rowWidth.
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
