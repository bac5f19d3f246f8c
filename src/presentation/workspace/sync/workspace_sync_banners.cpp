/*
 * Shows at most one current banner for a paused sync and keeps it placed over the screen. Signals
 * from the two sources lead to follow(), which asks wanted() for the kind of banner and replaces
 * the card when the kind changes. keepInPlace() then sets position and stacking order; it also
 * runs when the stack changes page or the event filter sees a relevant widget move, resize, appear
 * or vanish. Either source may be null and is then skipped.
 */
#include "presentation/workspace/sync/workspace_sync_banners.h"

#include "application/services/library_access/library_access_source.h"
#include "presentation/workspace/sync/sync_banner_card.h"

#include <QEvent>

#include <QPushButton>
#include <QStackedLayout>
#include <QWidget>
#include <algorithm>

namespace quillory {

WorkspaceSyncBanners::WorkspaceSyncBanners(QWidget& screen, Placement placement, Sources sources, Actions actions)
    : QObject(&screen)
    , screen_(screen)
    , placement_(std::move(placement))
    , sources_(sources)
    , actions_(std::move(actions))
{
    if (sources_.access != nullptr) {
        connect(sources_.access, &LibraryAccessSource::changed, this, &WorkspaceSyncBanners::follow);
    }
    if (sources_.resolution != nullptr) {
        connect(sources_.resolution, &SyncResolutionStateController::changed, this, &WorkspaceSyncBanners::follow);
    }
    screen_.installEventFilter(this);
    if (placement_.topControl) {
        placement_.topControl->installEventFilter(this);
    }
    for (const QPointer<QWidget>& control : placement_.keepClear) {
        if (control) {
            control->installEventFilter(this);
        }
    }
    // A page the screen's stack brings to the front is raised over every sibling, the banner too.
    if (auto* stack = qobject_cast<QStackedLayout*>(screen_.layout())) {
        connect(stack, &QStackedLayout::currentChanged, this, &WorkspaceSyncBanners::keepInPlace);
    }
    // The signals report later changes, so the state that already holds is picked up here.
    follow();
}

void WorkspaceSyncBanners::keepInPlace()
{
    if (!shown_) {
        return;
    }
    const QWidget* top = placement_.topControl;
    // The controls side by side are kept clear of as one.
    QRect clear;
    for (const QPointer<QWidget>& control : placement_.keepClear) {
        if (control && control->isVisible()) {
            // Mapped to the screen's coordinates, since a control may be nested deeper. One at x
            // 600, 100 wide, and one at x 710, 90 wide, become a single span from 600, 200 wide,
            // with the gap between them included. Hidden controls take no room.
            clear = clear.united(QRect(control->mapTo(&screen_, QPoint(0, 0)), control->size()));
        }
    }
    // The card starts on the first row below the top control: at y 0 and 48 high, that is 48. Its
    // geometry is used unmapped, so the control has to share the screen's coordinate system.
    shown_->place(top != nullptr && top->isVisible() ? top->geometry().bottom() + 1 : 0,
                  clear.isNull() ? std::vector<QRect>{} : std::vector<QRect>{clear});
    // The order matters: the banner goes over the pages first, then the widgets that belong above
    // it are raised in turn, which leaves the last visible one in the list on top.
    shown_->raise();
    for (const QPointer<QWidget>& over : placement_.above) {
        if (over && over->isVisible()) {
            over->raise();
        }
    }
}

// A blocked library outranks a pending decision, so the resolution banner appears once the account
// block has gone. Any reason other than a source choice counts as recovery.
WorkspaceSyncBanners::Kind WorkspaceSyncBanners::wanted() const
{
    if (sources_.access != nullptr) {
        const LibraryAccessStatus status = sources_.access->state().status;
        if (status == LibraryAccessStatus::blockedAccountMismatch ||
            status == LibraryAccessStatus::blockedLegacyConflict) {
            return Kind::accountHistory;
        }
    }
    if (sources_.resolution != nullptr && sources_.resolution->state().has_value()) {
        return sources_.resolution->state()->reason == SyncResolutionStateReason::sourceChoice ? Kind::sourceChoice
                                                                                               : Kind::syncRecovery;
    }
    return Kind::none;
}

void WorkspaceSyncBanners::follow()
{
    const Kind kind = wanted();
    // A repeated signal for the same kind keeps the present card. If a banner is wanted but there
    // is no card, the code goes on and builds one.
    if (kind == kind_ && (kind == Kind::none || shown_)) {
        return;
    }
    kind_ = kind;
    if (shown_) {
        shown_->hide();
        // Deleted later, because a click on this very card may have led here and its handler may
        // still be running. It is hidden first so that it does not linger until the event loop
        // deletes it.
        shown_->deleteLater();
        shown_ = nullptr;
    }
    if (kind == Kind::none) {
        return;
    }
    SyncBannerCard::Look look;
    std::function<void()> action;
    if (kind == Kind::accountHistory) {
        look = {QStringLiteral("accountHistorySyncBanner"),
                QString(),
                AppGlyph::shield,
                QStringLiteral("Sync is paused because this library's account history needs review."),
                QStringLiteral("Review options"),
                QStringLiteral("accountHistoryReviewOptionsButton"),
                680};
        action = actions_.reviewAccount;
    } else {
        // Both resolution kinds share the keys and the action and differ in their text. The
        // closing 0 leaves the card as wide as its content, while the account banner wraps within
        // 680.
        look = {QStringLiteral("syncPausedResolutionBanner"),
                QStringLiteral("⚠"),
                std::nullopt,
                kind == Kind::sourceChoice ? QStringLiteral("Sync is paused: choose a sync source.")
                                           : QStringLiteral("Sync is paused: recovery needed."),
                QStringLiteral("Resolve sync"),
                QStringLiteral("syncPausedResolveButton"),
                0};
        action = actions_.resolve;
    }
    shown_ = new SyncBannerCard(look, &screen_);
    // Without an action the card still tells why sync is paused, but offers no button that would
    // do nothing.
    shown_->button()->setVisible(static_cast<bool>(action));
    if (action) {
        connect(shown_, &SyncBannerCard::buttonClicked, this, action);
    }
    // A child added to a parent that is already visible stays hidden until it is shown.
    shown_->show();
    keepInPlace();
}

bool WorkspaceSyncBanners::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool placed = type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move || type == QEvent::Resize;
    // A control that has been destroyed reads as null and so never matches the watched object.
    const bool keptClear = std::any_of(placement_.keepClear.begin(), placement_.keepClear.end(),
                                       [watched](const QPointer<QWidget>& control) { return control == watched; });
    // For the screen itself a resize is enough, as the card's position is relative to it. The card
    // is not among the filtered widgets, so moving it in keepInPlace() does not come back here.
    if ((watched == &screen_ && type == QEvent::Resize) ||
        ((watched == placement_.topControl || keptClear) && placed)) {
        keepInPlace();
    }
    // The events are observed and passed on, so the watched widgets still handle them.
    return QObject::eventFilter(watched, event);
}

} // namespace quillory
