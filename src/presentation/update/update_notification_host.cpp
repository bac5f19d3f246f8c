/*
 * Stacks the update banner over the child widget and links it to the notification controller. The
 * controller's changed signal leads to refresh(), which shows or hides the banner by the current
 * offer, and a click on the open button leads to openDownload(). Lifecycle changes go the other
 * way, into the controller's active flag. The controller is held by a QPointer and tested before
 * use, because it may be destroyed before this widget.
 */
#include "presentation/update/update_notification_host.h"

#include "application/services/lifecycle/app_lifecycle_observer.h"
#include "application/services/update/update_notification_controller.h"
#include "presentation/platform/external_url_opener.h"
#include "presentation/toast/show_app_toast.h"
#include "presentation/update/update_notification_banner.h"

#include <QTimer>
#include <QVBoxLayout>

namespace quillory {

UpdateNotificationHost::UpdateNotificationHost(QWidget* child, UpdateService& updates, AppLifecycleObserver& lifecycle,
                                               ExternalUrlOpener& opener, QWidget* parent)
    : QWidget(parent)
    , child_(child)
    , controller_(dynamic_cast<UpdateNotificationController*>(&updates))
    , lifecycle_(lifecycle)
    , opener_(opener)
{
    setObjectName(QStringLiteral("updateNotificationHost"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (controller_) {
        banner_ = new UpdateNotificationBanner(this);
        layout->addWidget(banner_);
        connect(banner_, &UpdateNotificationBanner::remindLaterClicked, this, [this] {
            if (controller_) {
                controller_->remindLater();
            }
        });
        connect(banner_, &UpdateNotificationBanner::openDownloadClicked, this, &UpdateNotificationHost::openDownload);
        connect(controller_, &UpdateNotificationController::changed, this, &UpdateNotificationHost::refresh);
        connect(&lifecycle_, &AppLifecycleObserver::stateChanged, this, [this](AppLifecycleState state) {
            if (controller_) {
                controller_->setActive(state == AppLifecycleState::resumed);
            }
        });
        // After the first frame, so that the first check does not hold up the window appearing.
        QTimer::singleShot(0, this, [this] {
            // The connection above acts only when the state changes, so the starting state is read
            // here. With this widget as context, the call is dropped if the host is destroyed
            // first.
            if (controller_) {
                controller_->setActive(lifecycle_.currentState() == AppLifecycleState::resumed);
            }
        });
        refresh();
    }
    // Added last, so it stands below the banner and takes the remaining height. The layout also
    // makes the child a child widget of this host.
    layout->addWidget(child_, 1);
}

UpdateNotificationHost::~UpdateNotificationHost()
{
    if (controller_) {
        controller_->setActive(false);
    }
}

const QString& UpdateNotificationHost::openFailedMessage()
{
    static const QString message = QStringLiteral("Could not open the download page. Please try again.");
    return message;
}

void UpdateNotificationHost::refresh()
{
    // Runs only after the constructor has created the banner, since the call and the connection
    // both stand in that branch.
    if (!controller_ || !controller_->offer()) {
        banner_->hide();
        return;
    }
    banner_->setLatestVersion(controller_->offer()->latestVersion);
    // A change that arrives while a page is being opened must not enable the button again.
    banner_->setOpening(opening_);
    banner_->show();
}

void UpdateNotificationHost::openDownload()
{
    // opening_ turns away a second request until the first has ended.
    if (opening_ || !controller_ || !controller_->offer()) {
        return;
    }
    // The offer is copied and the controller watched through a second QPointer, as either may
    // change during open(). If 2.1 was opened and 2.2 is offered by then, the versions differ and
    // the new offer stays.
    const QPointer<UpdateNotificationController> controller = controller_;
    const UpdateOffer offer = *controller_->offer();
    opening_ = true;
    banner_->setOpening(true);
    try {
        const ExternalUrlOpenResult result = opener_.open(offer.downloadUri);
        if (!result.opened) {
            showAppToast(this, result.message.value_or(openFailedMessage()), AppToastTone::error);
        } else if (controller && controller == controller_ && controller->offer() &&
                   controller->offer()->latestVersion == offer.latestVersion) {
            // Opening the page does not postpone the offer: a later check brings it back if the
            // program was not updated.
            controller->dismissOffer();
        }
    } catch (...) {
        showAppToast(this, openFailedMessage(), AppToastTone::error);
    }
    // Reached after success, a refusal or an exception from open(), so the button is usable again
    // in each case.
    opening_ = false;
    banner_->setOpening(false);
}

} // namespace quillory
