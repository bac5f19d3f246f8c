#pragma once

#include <QPointer>
#include <QWidget>

namespace quillory {

class AppLifecycleObserver;
class ExternalUrlOpener;
class UpdateNotificationBanner;
class UpdateNotificationController;
class UpdateService;

// Puts the update banner above `child` and tells the notification controller whether the
// application is in the foreground, so that checks run only while the user is here. Any update
// service other than the notification controller means no banner and no foreground signalling.
// It never disposes the controller: that belongs to the storage scope.
class UpdateNotificationHost final : public QWidget {
    Q_OBJECT

public:
    UpdateNotificationHost(QWidget* child, UpdateService& updates, AppLifecycleObserver& lifecycle,
                           ExternalUrlOpener& opener, QWidget* parent = nullptr);
    ~UpdateNotificationHost() override;

    QWidget* child() const { return child_; }
    // None when the update service is not the notification controller.
    UpdateNotificationBanner* banner() const { return banner_; }

    static const QString& openFailedMessage();

private:
    void refresh();
    void openDownload();

    QWidget* child_;
    QPointer<UpdateNotificationController> controller_;
    AppLifecycleObserver& lifecycle_;
    ExternalUrlOpener& opener_;
    UpdateNotificationBanner* banner_ = nullptr;
    bool opening_ = false;
};

} // namespace quillory
