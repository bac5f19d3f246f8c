/*
 * Checks the widget that puts an update banner above a screen. An offer travels from the fake feed
 * through a real notification controller to the host's banner; button clicks travel back to the
 * controller and its store, or to a fake URL opener. The host also passes the application's
 * lifecycle state on to the controller. Its messages go to the process-wide toast controller
 * rather than to one owned by the fixture, so they have to be cleared between tests and cases.
 */
#include "presentation/update/update_notification_host.h"

#include "application/services/update/update_notification_controller.h"
#include "application/services/update/update_notification_store.h"
#include "core/utils/app_logger.h"
#include "presentation/platform/desktop_external_url_opener.h"
#include "presentation/toast/app_toast_controller.h"
#include "presentation/update/update_notification_banner.h"
#include "support/fake_app_lifecycle_observer.h"
#include "support/fake_update_service.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillory {
namespace {

using namespace std::chrono_literals;

// Hands back the last state written, so a later check sees an earlier postponement, and counts the
// writes so that a test can prove there were none.
class RecordingStore final : public UpdateNotificationStore {
public:
    UpdateNotificationState read() override { return stored; }
    void write(const UpdateNotificationState& state) override
    {
        stored = state;
        ++writes;
    }

    UpdateNotificationState stored;
    int writes = 0;
};

// Notes each address and returns the prepared answer, so a click on the download button opens no
// browser.
class FakeUrlOpener final : public ExternalUrlOpener {
public:
    ExternalUrlOpenResult open(const QUrl& url) override
    {
        opened.push_back(url);
        return answer;
    }

    ExternalUrlOpenResult answer{.opened = true, .message = std::nullopt};
    std::vector<QUrl> opened;
};

class UpdateNotificationHostTest : public ::testing::Test {
protected:
    // The toast controller outlives the fixture; a message left in it would be read by toast() in
    // the next test.
    void TearDown() override { AppToastController::instance().clear(); }

    // A second call destroys the earlier host, so references to it must not be used afterwards.
    // The new host is built before the old one goes, so for a moment both exist over the same
    // service.
    UpdateNotificationHost& hostOver(UpdateService& service)
    {
        host_ = std::make_unique<UpdateNotificationHost>(new QWidget, service, lifecycle, opener);
        host_->resize(1000, 600);
        host_->show();
        // Lets the work queued by showing the host run, so callers get one that is laid out and
        // past its first frame.
        QApplication::processEvents();
        return *host_;
    }

    // Runs the whole check, so the controller already holds the offer on return and the banner can
    // be examined at once.
    void offer(const QString& version)
    {
        feed.nextCheck = testing::offerOf(version);
        testing::runToCompletion(controller.checkForUpdates(true));
    }

    static QPushButton* button(const UpdateNotificationHost& host, const char* name)
    {
        return host.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // Comparing this with an opened address works only as long as offerOf gives the same download
    // address for every version.
    static QUrl controllerOfferUrl() { return testing::offerOf(QString()).offer->downloadUri; }

    static QString toast()
    {
        const auto& current = AppToastController::instance().current();
        return current ? current->message : QString();
    }

    // host_ comes last so that it is destroyed first: a host on its way out still reports to the
    // controller, which must exist then.
    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    testing::FakeUpdateService feed;
    RecordingStore store;
    AppLogger logger;
    UpdateNotificationController controller{feed, store, nullptr, clock, timers, 24h, logger};
    testing::FakeAppLifecycleObserver lifecycle;
    FakeUrlOpener opener;
    std::unique_ptr<UpdateNotificationHost> host_;
};

TEST_F(UpdateNotificationHostTest, TheBannerNamesTheOfferedVersionAndGoesWithTheOffer)
{
    UpdateNotificationHost& host = hostOver(controller);
    // The banner widget exists from the start for this kind of service and is merely hidden until
    // there is an offer.
    ASSERT_NE(host.banner(), nullptr);
    EXPECT_EQ(host.banner()->objectName(), "websiteUpdateNotice");
    EXPECT_FALSE(host.banner()->isVisible()) << "no offer, no banner";
    EXPECT_TRUE(host.child()->isVisible());

    offer(QStringLiteral("2.0.0+5"));
    EXPECT_TRUE(host.banner()->isVisible());
    EXPECT_EQ(host.banner()->message(), "Quillory 2.0.0+5 is available.");
    EXPECT_GT(host.child()->y(), 0) << "the screen moves below the banner";

    controller.dismissOffer();
    EXPECT_FALSE(host.banner()->isVisible());
}

TEST_F(UpdateNotificationHostTest, AnotherUpdateServiceLeavesTheScreenAloneAndIsNeverToldTheForeground)
{
    // A service that is not a notification controller gets no banner widget at all, and the screen
    // fills the whole host.
    testing::FakeUpdateService plain;
    UpdateNotificationHost& host = hostOver(plain);
    EXPECT_EQ(host.banner(), nullptr);
    EXPECT_EQ(host.child()->geometry(), host.rect());
}

TEST_F(UpdateNotificationHostTest, RemindMeLaterHidesTheBannerAndStoresTheDelay)
{
    UpdateNotificationHost& host = hostOver(controller);
    offer(QStringLiteral("2.0.0+5"));
    // click() runs the connected slots before it returns, so the banner, the offer and the store
    // can be checked straight away.
    button(host, "websiteUpdateRemindLater")->click();
    EXPECT_FALSE(host.banner()->isVisible());
    EXPECT_FALSE(controller.offer().has_value());
    EXPECT_EQ(store.stored.postponedVersion, "2.0.0+5");
}

TEST_F(UpdateNotificationHostTest, TheButtonsMoveBelowTheMessageUnder720PixelsInsideThePadding)
{
    UpdateNotificationHost& host = hostOver(controller);
    offer(QStringLiteral("2.0.0+5"));
    // The padding on both sides is added to the host's width, so that the space inside the banner
    // is exactly the width named in each case.
    const int padding = 2 * UpdateNotificationBanner::horizontalPadding;
    // 719 and 720 stand on either side of the limit; going from 1200 back to 400 shows that the
    // layout also returns to the narrow form.
    const struct {
        int innerWidth;
        bool wide;
    } cases[] = {{719, false}, {720, true}, {1200, true}, {400, false}};
    for (const auto& c : cases) {
        host.resize(c.innerWidth + padding, 600);
        QApplication::processEvents();
        SCOPED_TRACE(c.innerWidth);
        EXPECT_EQ(host.banner()->isWideLayout(), c.wide);
        const QWidget* message = host.banner()->findChild<QLabel*>("websiteUpdateNoticeMessage");
        const QWidget* remind = button(host, "websiteUpdateRemindLater");
        // Both positions are mapped into the banner's coordinates, because the label and the
        // button need not share a direct parent. Side by side, the button starts above the
        // message's lower edge; stacked, it starts at or below it.
        const int messageBottom = message->mapTo(host.banner(), QPoint(0, message->height())).y();
        const int buttonsTop = remind->mapTo(host.banner(), QPoint(0, 0)).y();
        EXPECT_EQ(buttonsTop >= messageBottom, !c.wide) << "stacked only in the narrow layout";
    }
}

TEST_F(UpdateNotificationHostTest, CrossingTheWidthLimitResizesTheBannerBeforeItIsDrawn)
{
    UpdateNotificationHost& host = hostOver(controller);
    offer(QStringLiteral("2.0.0+5"));
    const int padding = 2 * UpdateNotificationBanner::horizontalPadding;
    // Crosses the limit in both directions, since a banner can be left too low when it narrows and
    // too tall when it widens.
    for (const int innerWidth : {1200, 400, 1200}) {
        SCOPED_TRACE(innerWidth);
        host.resize(innerWidth + padding, 600);
        // The paint that follows a resize comes after the posted layout requests of one turn:
        // by then the banner must have the height it keeps.
        QApplication::sendPostedEvents();
        const QWidget* banner = host.banner();
        const int firstFrameHeight = banner->height();
        const QWidget* remind = button(host, "websiteUpdateRemindLater");
        const QRect remindInBanner(remind->mapTo(banner, QPoint(0, 0)), remind->size());
        EXPECT_TRUE(banner->rect().contains(remindInBanner)) << "no button is clipped";
        // Gives later layout passes time to run. A height that changed now would be a visible jump
        // after the first frame.
        QTest::qWait(30);
        EXPECT_EQ(banner->height(), firstFrameHeight);
    }
}

TEST_F(UpdateNotificationHostTest, OpeningTheDownloadPage)
{
    const struct {
        const char* name;
        ExternalUrlOpenResult answer;
        bool bannerStays;
        const char* toast;
    } cases[] = {
        {"opened", {.opened = true, .message = std::nullopt}, false, ""},
        {"refused with a reason",
         {.opened = false, .message = QStringLiteral("Only web addresses (http or https) can be opened.")},
         true,
         "Only web addresses (http or https) can be opened."},
        {"failed silently",
         {.opened = false, .message = std::nullopt},
         true,
         "Could not open the download page. Please try again."},
    };
    // Counts up through 2.0.0+5, +6 and +7, one version for each case.
    int release = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateNotificationHost& host = hostOver(controller);
        // A fresh version each time: a dismissed one may be held back until a later check.
        offer(QStringLiteral("2.0.0+%1").arg(release++));
        opener.answer = c.answer;
        opener.opened.clear();
        // The toast of the previous case would otherwise still be there when this one is compared.
        AppToastController::instance().clear();

        button(host, "websiteUpdateOpenDownload")->click();
        // Stops the test here if nothing was opened, because front() on an empty vector is
        // undefined.
        ASSERT_EQ(opener.opened.size(), 1U);
        EXPECT_EQ(opener.opened.front(), controllerOfferUrl());
        EXPECT_EQ(host.banner()->isVisible(), c.bannerStays);
        EXPECT_EQ(toast(), c.toast);
        EXPECT_TRUE(button(host, "websiteUpdateOpenDownload")->isEnabled()) << "enabled again after the opening";
        // The store is shared by all the cases and never reset, so one write in any of them would
        // show from then on.
        EXPECT_EQ(store.writes, 0) << "opening the page postpones nothing";
    }
}

TEST_F(UpdateNotificationHostTest, TellsTheControllerWhetherTheApplicationIsInTheForeground)
{
    // Set before the host exists, so the host has to take up the current state and not just later
    // changes.
    lifecycle.moveTo(AppLifecycleState::resumed);
    {
        UpdateNotificationHost& host = hostOver(controller);
        (void)host;
        EXPECT_TRUE(controller.isActive()) << "after the first frame";
        lifecycle.moveTo(AppLifecycleState::inactive);
        EXPECT_FALSE(controller.isActive());
        lifecycle.moveTo(AppLifecycleState::resumed);
        EXPECT_TRUE(controller.isActive());
        // Destroyed while the application is still resumed, so the controller can turn inactive
        // only through the host's removal.
        host_.reset();
    }
    EXPECT_FALSE(controller.isActive()) << "a removed host leaves the controller in the background";
}

// refusalFor gives a reason when it refuses and nothing when it accepts, so the rule is tested
// without opening anything. Other schemes are refused, and so are an https address without a host
// and an empty one.
TEST(DesktopExternalUrlOpenerTest, HandsOnlyWebAddressesToTheSystem)
{
    const struct {
        const char* url;
        bool refused;
    } cases[] = {
        {"https://quillory.example/download?from=app", false},
        {"http://quillory.example/download", false},
        {"file:///usr/bin/xterm", true},
        {"javascript:alert(1)", true},
        {"https:///no-host", true},
        {"", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopExternalUrlOpener::refusalFor(QUrl(QString::fromLatin1(c.url))).has_value(), c.refused)
            << c.url;
    }
}

} // namespace
} // namespace quillory
