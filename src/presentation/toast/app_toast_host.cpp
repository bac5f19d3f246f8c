/*
 * Shows the controller's toasts as cards in a layer that is moved from the host onto its window. A
 * change in the controller sends the current card out and brings a new one in; each card has a
 * slot in slots_, whose progress from 0 (hidden) to 1 (in place) sets both its offset and its
 * opacity. Slots of leaving cards stay until their animation ends, so several can exist while
 * currentCard_ names the newest. Moves and resizes place the cards again, and the event filter
 * raises the layer when a page of the window is shown or restacked.
 */
#include "presentation/toast/app_toast_host.h"

#include "presentation/toast/app_toast_card.h"
#include "presentation/toast/app_toast_controller.h"

#include <QChildEvent>
#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QVariantAnimation>

#include <algorithm>

namespace quillory {
namespace {

// How far below its place a card starts (and ends) its slide, as a share of its own height.
constexpr double kSlideShare = 0.08;

} // namespace

AppToastHost::AppToastHost(QWidget* child, QWidget* parent)
    : AppToastHost(child, AppToastController::instance(), parent)
{
}

// A null child is replaced by an empty widget, so the host can lay out child_ without testing it.
AppToastHost::AppToastHost(QWidget* child, AppToastController& controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , child_(child != nullptr ? child : new QWidget)
    , layer_(new QWidget(this))
    , empty_(new QWidget(layer_))
{
    setObjectName(QStringLiteral("appToastHost"));
    child_->setParent(this);
    layer_->setObjectName(QStringLiteral("appToastLayer"));
    layer_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layer_->raise();
    empty_->setObjectName(QStringLiteral("appToastEmpty"));
    empty_->setFixedSize(0, 0);
    connect(&controller_, &AppToastController::changed, this, &AppToastHost::onToastChanged);
    // Picks up a toast the controller held before this host was connected.
    onToastChanged();
}

AppToastHost::~AppToastHost()
{
    // The next host starts empty.
    disconnect(&controller_, nullptr, this, nullptr);
    // A silent clear: other listeners of changed() are not told.
    controller_.clear(false);
    if (window_) {
        window_->removeEventFilter(this);
    }
    if (!layer_) {
        return;
    }
    // The slots the animations' callbacks update go with the members: cut them apart first.
    for (auto* animation : layer_->findChildren<QVariantAnimation*>()) {
        disconnect(animation, nullptr, this, nullptr);
    }
    // The layer may lie on the window, which outlives the host.
    delete layer_.data();
}

// Takes one margin off the bottom and one off the top, then caps the rest: 800 gives 768 and so
// 160, 100 gives 68, and 32 or less gives 0.
int AppToastHost::cardHeightLimit(int windowHeight)
{
    const int bottomPadding = 0;
    const int topPadding = 0;
    return std::clamp(windowHeight - (bottomPadding + edgeMargin) - topPadding - edgeMargin, 0, maxCardHeight);
}

void AppToastHost::onToastChanged()
{
    const auto& entry = controller_.current();
    // A repeated signal for the toast already shown must not restart its entry. The id decides, so
    // a new toast with the same text still gets a new card.
    if (currentCard_ != nullptr && entry && currentCard_->entry().id == entry->id) {
        return;
    }
    if (currentCard_ != nullptr) {
        const auto outgoing =
            std::find_if(slots_.begin(), slots_.end(), [this](const auto& slot) { return slot->card == currentCard_; });
        if (outgoing != slots_.end()) {
            // Leaves from the progress reached so far: a card replaced at 0.4 of its entry fades
            // from 0.4, without first jumping to 1.
            animate(outgoing->get(), (*outgoing)->progress, 0.0, true);
        }
        currentCard_ = nullptr;
    }
    empty_->setVisible(!entry);
    if (!entry) {
        return;
    }
    keepLayerOnTop();
    if (!layer_) {
        return;
    }
    auto* card = new AppToastCard(*entry, layer_);
    card->setGraphicsEffect(new QGraphicsOpacityEffect(card));
    currentCard_ = card;
    // Slots are held by pointer because the animation callbacks keep a raw Slot*, which has to
    // stay valid while the vector grows or closes gaps.
    slots_.push_back(std::make_unique<Slot>(Slot{card, 0.0}));
    Slot* slot = slots_.back().get();
    // Placed at progress 0 before it is shown, so it does not appear unplaced or opaque for a
    // moment.
    placeCard(*slot);
    card->show();
    animate(slot, 0.0, 1.0, false);
}

// Runs the slot's progress between the two values, after stopping any earlier animation of the
// same card so that two never write one progress. With removeWhenDone the card and its slot go
// once the run has finished.
void AppToastHost::animate(Slot* slot, double from, double to, bool removeWhenDone)
{
    AppToastCard* card = slot->card;
    if (card == nullptr) {
        return;
    }
    // A stopped animation deletes itself; stopped half-way it does not count as finished.
    for (auto* running : card->findChildren<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
        running->stop();
    }
    auto* animation = new QVariantAnimation(card);
    animation->setDuration(transitionMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(to > from ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, slot](const QVariant& value) {
        // A card that left already has no slot: its last steps must not place it.
        if (std::none_of(slots_.begin(), slots_.end(), [slot](const auto& held) { return held.get() == slot; })) {
            return;
        }
        slot->progress = value.toDouble();
        placeCard(*slot);
    });
    if (removeWhenDone) {
        connect(animation, &QVariantAnimation::finished, this, [this, slot] {
            if (slot->card != nullptr) {
                // The animation that is emitting finished is a child of this card, so deleting the
                // card at once would destroy the sender inside its own signal.
                slot->card->deleteLater();
            }
            std::erase_if(slots_, [slot](const auto& candidate) { return candidate.get() == slot; });
        });
    }
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Called for each new toast and each time the host is shown, because the host may have come to lie
// in another window since. The layer changes parent only if the window did; the cards are placed
// again either way.
void AppToastHost::keepLayerOnTop()
{
    if (!layer_) {
        return;
    }
    QWidget* top = window();
    if (window_ != top) {
        if (window_) {
            window_->removeEventFilter(this);
        }
        window_ = top;
        layer_->setParent(top);
        // Changing a widget's parent hides it, so the layer has to be shown again.
        layer_->show();
        layer_->raise();
        if (top != this) {
            // Pages are added to the window and shown above what it holds.
            top->installEventFilter(this);
            // ChildAdded reports only children added later, so those already there get the filter
            // here. The layer is among them by now, which is why eventFilter has to leave it out.
            for (QWidget* page : top->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                page->installEventFilter(this);
            }
        }
    }
    placeCards();
}

// Watches the window for new children and those children for being shown or restacked. Raising the
// layer sends it a ZOrderChange of its own; without the test against layer_ that event would raise
// it again, without end.
bool AppToastHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::ChildAdded) {
        auto* child = static_cast<QChildEvent*>(event)->child();
        if (child != layer_ && child->isWidgetType()) {
            // The new child may still be under construction, so it only gets the filter here; the
            // layer is raised when the child is shown.
            child->installEventFilter(this);
        }
    } else if ((event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange) && layer_ &&
               watched != layer_ && static_cast<QWidget*>(watched)->parentWidget() == window_ &&
               static_cast<QWidget*>(watched)->isVisible()) {
        // A page shown or raised over what the window holds; the toasts stay over it. Only then,
        // never while the window takes its children down.
        layer_->raise();
    }
    return QWidget::eventFilter(watched, event);
}

void AppToastHost::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // On the window the layer is no child of the host and does not follow its moves by itself.
    placeCards();
}

void AppToastHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    child_->setGeometry(rect());
    placeCards();
}

void AppToastHost::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    keepLayerOnTop();
}

void AppToastHost::placeCards()
{
    if (!layer_) {
        return;
    }
    // Over the host, wherever on the window the host lies.
    QWidget* on = layer_->parentWidget();
    const QPoint origin = on != nullptr && on != this && on->isAncestorOf(this) ? mapTo(on, QPoint()) : QPoint();
    // Margins are left free at both sides and at the bottom: a host of 1000 x 600 gives a layer of
    // 968 x 584, so a card on the layer's lower edge keeps its 16 px.
    layer_->setGeometry(origin.x() + edgeMargin, origin.y(), std::max(0, width() - 2 * edgeMargin),
                        std::max(0, height() - edgeMargin));
    for (auto& slot : slots_) {
        placeCard(*slot);
    }
}

void AppToastHost::placeCard(Slot& slot)
{
    AppToastCard* card = slot.card;
    if (card == nullptr) {
        return;
    }
    // In a layer 968 px wide the card is 720 wide and starts at x = 124; in a narrower layer than
    // 720 it fills the width.
    const int cardWidth = std::min(layer_->width(), maxCardWidth);
    const int cardHeight = std::min(card->heightForWidth(cardWidth), cardHeightLimit(height()));
    // A card 100 px high starts 8 px below its place, is 4 px below at progress 0.5 and in place
    // at 1. The part below the layer's edge is clipped.
    const int slide = static_cast<int>(std::lround((1.0 - slot.progress) * kSlideShare * cardHeight));
    card->setGeometry((layer_->width() - cardWidth) / 2, layer_->height() - cardHeight + slide, cardWidth, cardHeight);
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(card->graphicsEffect())) {
        effect->setOpacity(slot.progress);
    }
}

} // namespace quillory
