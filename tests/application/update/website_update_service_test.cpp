/*
 * Checks how build settings and feed answers turn into an update decision, from parsing a version
 * up to a real HTTP exchange. Interval, enabled flag, platform and site base are resolved into a
 * configuration with a status, and a build disabled by its settings is answered without asking the
 * feed. The service compares the feed's JSON with the configured version, here either from bytes
 * handed to it directly or from an answer fetched over loopback. The tables give their cases
 * names, which are printed when an expectation fails. The network tests share a fixture and set
 * the server's handler before a check that sends a request.
 */
#include "application/services/update/website_update_service.h"

#include "application/services/update/release_version.h"
#include "application/services/update/resolved_update_configuration.h"
#include "support/loopback_http_server.h"
#include "support/run_to_completion.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Gives settings that resolve to ready, so a test spells out just the value it is about. The
// current version stays at 2.0.0+4, which makes a feed offering 2.0.0+5 newer and one offering
// 1.9.9+9 older. Leaving enabled unset is different from an empty text: it means the build said
// nothing, and the update check then stays on.
UpdateBuildSettings settings(const QString& base = QStringLiteral("https://updates.example.com"),
                             std::optional<QString> enabled = std::nullopt,
                             const QString& interval = QStringLiteral("86400"))
{
    return UpdateBuildSettings{base,    QStringLiteral("2.0.0+4"), interval,
                               enabled, QStringLiteral("stable"),  UpdateBuildMode::release};
}

TEST(ReleaseVersionTest, ParsesOnlyTheFullFormAndComparesEachPartAsANumber)
{
    // White space around the text is dropped, and toString writes numbers without leading zeros,
    // so 02.00.010+007 comes back as 2.0.10+7.
    EXPECT_EQ(ReleaseVersion::tryParse(" 2.0.0+5\n")->toString(), "2.0.0+5");
    EXPECT_EQ(ReleaseVersion::tryParse("02.00.010+007")->toString(), "2.0.10+7");
    // These fail on a missing build number, a wrong separator, a prefix, a fifth part, no text at
    // all, a build number of twenty digits that does not fit in 64 bits, and a digit that is not
    // ASCII. The last one is why the texts go through fromUtf8.
    for (const char* text :
         {"2.0.1", "2.0.0-5", "v2.0.0+5", "2.0.0+5.1", "", "2.0.0+99999999999999999999", "\u0662.0.0+1"}) {
        EXPECT_FALSE(ReleaseVersion::tryParse(QString::fromUtf8(text))) << text;
    }
    // Compared as text, 2.0.10 would sort before 2.0.9 because '1' comes before '9'. The patch
    // number also outranks the build number, so +0 against +99 does not matter here.
    EXPECT_GT(*ReleaseVersion::tryParse("2.0.10+0"), *ReleaseVersion::tryParse("2.0.9+99"));
    EXPECT_GT(*ReleaseVersion::tryParse("2.0.0+5"), *ReleaseVersion::tryParse("2.0.0+4"));
    // Equality looks at the parsed numbers, so 4 and 04 are the same build and would not be
    // offered as an update.
    EXPECT_EQ(*ReleaseVersion::tryParse("2.0.0+4"), *ReleaseVersion::tryParse("2.0.0+04"));
}

TEST(ResolvedUpdateConfigurationTest, DecidesTheStatusFromTheBuildSettings)
{
    const QString feed = QStringLiteral("https://updates.example.com/php/macos_downloads.php");
    struct Case {
        const char* name;
        QString interval;
        std::optional<QString> enabled;
        QString feed;
        UpdateHostPlatform platform;
        bool useWebsiteFeed;
        UpdateServiceStatus expected;
    };
    // An interval of 0 is accepted while 60 and -3600 are refused, so zero must not be caught by a
    // check for intervals that are too short. A blank feed means not configured, but a feed with
    // unusable text is an invalid configuration. In the last row the website feed is off, and then
    // neither the bogus interval nor the empty feed counts against the build.
    const Case cases[] = {
        {"ready", "86400", std::nullopt, feed, UpdateHostPlatform::macos, true, UpdateServiceStatus::ready},
        {"zero interval", "0", QStringLiteral("true"), feed, UpdateHostPlatform::macos, true,
         UpdateServiceStatus::ready},
        {"interval under an hour", "60", std::nullopt, feed, UpdateHostPlatform::macos, true,
         UpdateServiceStatus::invalidConfiguration},
        {"negative interval", "-3600", std::nullopt, feed, UpdateHostPlatform::macos, true,
         UpdateServiceStatus::invalidConfiguration},
        {"interval not a number", "daily", std::nullopt, feed, UpdateHostPlatform::macos, true,
         UpdateServiceStatus::invalidConfiguration},
        {"disabled, blanks and capitals", "86400", QStringLiteral(" FALSE "), feed, UpdateHostPlatform::macos, true,
         UpdateServiceStatus::disabledForBuild},
        {"enabled yes", "86400", QStringLiteral("yes"), feed, UpdateHostPlatform::macos, true,
         UpdateServiceStatus::invalidConfiguration},
        {"other platform", "86400", std::nullopt, feed, UpdateHostPlatform::other, true,
         UpdateServiceStatus::unsupportedPlatform},
        {"empty feed", "86400", std::nullopt, "  ", UpdateHostPlatform::macos, true,
         UpdateServiceStatus::notConfigured},
        {"feed not an address", "86400", std::nullopt, "invalid", UpdateHostPlatform::macos, true,
         UpdateServiceStatus::invalidConfiguration},
        {"feed over ftp", "86400", std::nullopt, "ftp://example.com/feed", UpdateHostPlatform::macos, true,
         UpdateServiceStatus::invalidConfiguration},
        {"linux without the website feed", "bogus", std::nullopt, "", UpdateHostPlatform::linux, false,
         UpdateServiceStatus::ready},
    };
    for (const Case& c : cases) {
        // The channel is passed as a single blank in every case, which has to fall back to stable
        // whatever the status turns out to be.
        const ResolvedUpdateConfiguration resolved = ResolvedUpdateConfiguration::resolve(
            c.interval, c.enabled, c.feed, c.platform, QStringLiteral(" "), c.useWebsiteFeed);
        EXPECT_EQ(resolved.status, c.expected) << c.name;
        EXPECT_EQ(resolved.channel, "stable") << c.name;
        // A result that is not ready carries neither a feed address nor an interval, even where
        // the input for them was good. With enabled set to " FALSE ", for example, the valid feed
        // and the 86400 seconds are both dropped.
        if (resolved.status != UpdateServiceStatus::ready) {
            EXPECT_FALSE(resolved.feedUri) << c.name;
            EXPECT_EQ(resolved.checkIntervalSeconds, 0) << c.name;
        }
    }
}

TEST(WebsiteUpdateConfigurationTest, DerivesFeedAndDownloadPageFromAnHttpsSiteBase)
{
    const WebsiteUpdateConfiguration linux(UpdateHostPlatform::linux, settings());
    EXPECT_EQ(linux.status(), UpdateServiceStatus::ready);
    EXPECT_EQ(linux.feedUri()->toString(), "https://updates.example.com/php/linux_downloads.php");
    EXPECT_EQ(linux.checkInterval(), std::chrono::seconds(86400));
    // The plus sign of the version has to be sent as %2B, because a bare plus in a query is
    // commonly read as a blank and the page would then see "2.0.0 4". FullyEncoded makes the
    // comparison see the address as it is sent.
    EXPECT_EQ(linux.downloadUri()->toString(QUrl::FullyEncoded),
              "https://updates.example.com/download-linux.html?from=app&platform=linux&current=2.0.0%2B4");

    // The slash at the end of the base must not be doubled when the feed path is added.
    const WebsiteUpdateConfiguration mac(UpdateHostPlatform::macos, settings(QStringLiteral("https://example.com/")));
    EXPECT_EQ(mac.feedUri()->toString(), "https://example.com/php/macos_downloads.php");
}

TEST(WebsiteUpdateConfigurationTest, ABuildWithoutASiteIsNotConfiguredAndALoopbackSiteMayBePlainHttp)
{
    // A base of blanks is treated like an empty one: the build simply has no site, which is a
    // different status from a site that is wrong.
    for (const char* base : {"", "  "}) {
        const WebsiteUpdateConfiguration configuration(UpdateHostPlatform::linux, settings(QString::fromUtf8(base)));
        EXPECT_EQ(configuration.status(), UpdateServiceStatus::notConfigured) << base;
        EXPECT_FALSE(configuration.feedUri()) << base;
    }
    // Tests serve the feed from a loopback server without TLS.
    for (const char* base : {"http://127.0.0.1:8123", "http://localhost:8123/", "http://[::1]:8123"}) {
        const WebsiteUpdateConfiguration configuration(UpdateHostPlatform::linux, settings(QString::fromUtf8(base)));
        EXPECT_EQ(configuration.status(), UpdateServiceStatus::ready) << base;
        // The address is dereferenced on the next line, so a missing one has to end the test here
        // instead of just being recorded.
        ASSERT_TRUE(configuration.feedUri()) << base;
        EXPECT_EQ(configuration.feedUri()->path(), "/php/linux_downloads.php") << base;
    }
}

TEST(WebsiteUpdateConfigurationTest, RefusesASiteBaseThatIsNotABareHttpsAddress)
{
    // The base may hold nothing but scheme, host and an optional port or closing slash: a path,
    // user, query or fragment is refused. Plain http is refused for a remote host, also for a name
    // that merely starts like a loopback address, such as 127.0.0.2.example.com. The ftp row shows
    // that a loopback host excuses http but no other scheme.
    for (const char* base :
         {"http://updates.example.com", "https://updates.example.com/site", "https://user@updates.example.com",
          "https://updates.example.com/?a=1", "https://updates.example.com/#top", "https://", "updates.example.com",
          "http://127.0.0.2.example.com", "ftp://127.0.0.1"}) {
        const WebsiteUpdateConfiguration configuration(UpdateHostPlatform::macos, settings(QString::fromUtf8(base)));
        EXPECT_EQ(configuration.status(), UpdateServiceStatus::invalidConfiguration) << base;
        EXPECT_FALSE(configuration.feedUri()) << base;
        EXPECT_FALSE(configuration.downloadUri()) << base;
    }
    // The site base is good here, so the status comes from the version alone. Without a build
    // number it cannot be parsed, and there would be nothing to compare the feed's version with.
    UpdateBuildSettings badVersion = settings();
    badVersion.currentVersion = QStringLiteral("2.0.0");
    EXPECT_EQ(WebsiteUpdateConfiguration(UpdateHostPlatform::macos, badVersion).status(),
              UpdateServiceStatus::invalidConfiguration);
}

// Feeds bytes straight into the judging step, without a server, so the rules for content can be
// checked apart from those for transport.
TEST(WebsiteUpdateServiceTest, JudgesFeedAnswers)
{
    const WebsiteUpdateConfiguration mac(UpdateHostPlatform::macos, settings());
    struct Case {
        const char* name;
        QByteArray contentType;
        QByteArray body;
        UpdateCheckOutcome expected;
    };
    // An update is offered when the status is success, the version is newer than 2.0.0+4, and a
    // file for this platform has a size above zero. The suffix is matched with its case, so
    // Quillory.DMG does not count, while a size of 1.5 does. An unreadable or incomplete feed must
    // end as checkFailed and not as upToDate, since the latter would tell the user something that
    // was never established. The content type need not be JSON: the same body as text/plain is
    // accepted.
    const Case cases[] = {
        {"newer build", "application/json",
         R"({"status":"success","latestVersion":" 2.0.0+5 ","files":[{"name":"Quillory.dmg","sizeBytes":10}]})",
         UpdateCheckOutcome::updateAvailable},
        {"same version", "application/json",
         R"({"status":"success","latestVersion":"2.0.0+4","files":[{"name":"Quillory.dmg","sizeBytes":10}]})",
         UpdateCheckOutcome::upToDate},
        {"older version", "application/json",
         R"({"status":"success","latestVersion":"1.9.9+9","files":[{"name":"Quillory.dmg","sizeBytes":10}]})",
         UpdateCheckOutcome::upToDate},
        {"version without build", "application/json",
         R"({"status":"success","latestVersion":"2.0.1","files":[{"name":"Quillory.dmg","sizeBytes":10}]})",
         UpdateCheckOutcome::checkFailed},
        {"only another platform's file", "application/json",
         R"({"status":"success","latestVersion":"2.0.0+5","files":[{"name":"Quillory.exe","sizeBytes":10}]})",
         UpdateCheckOutcome::checkFailed},
        {"empty file", "application/json",
         R"({"status":"success","latestVersion":"2.0.0+5","files":[{"name":"Quillory.dmg","sizeBytes":0}]})",
         UpdateCheckOutcome::checkFailed},
        {"fractional size", "application/json",
         R"({"status":"success","latestVersion":"2.0.0+5","files":[{"name":"Quillory.dmg","sizeBytes":1.5}]})",
         UpdateCheckOutcome::updateAvailable},
        {"suffix in capitals", "application/json",
         R"({"status":"success","latestVersion":"2.0.0+5","files":[{"name":"Quillory.DMG","sizeBytes":10}]})",
         UpdateCheckOutcome::checkFailed},
        {"status error", "application/json",
         R"({"status":"error","latestVersion":"2.0.0+5","files":[{"name":"Quillory.dmg","sizeBytes":10}]})",
         UpdateCheckOutcome::checkFailed},
        {"files missing", "application/json", R"({"status":"success","latestVersion":"2.0.0+5"})",
         UpdateCheckOutcome::checkFailed},
        {"not json", "application/json", "<html>", UpdateCheckOutcome::checkFailed},
        {"array", "application/json", "[]", UpdateCheckOutcome::checkFailed},
        {"malformed utf-8", "application/json", "{\"status\":\"succ\xff\"}", UpdateCheckOutcome::checkFailed},
        {"latin-1 text type", "text/plain",
         R"({"status":"success","latestVersion":"2.0.0+5","files":[{"name":"Quillory.dmg","sizeBytes":10}]})",
         UpdateCheckOutcome::updateAvailable},
    };
    for (const Case& c : cases) {
        const UpdateCheckResult result = WebsiteUpdateService::evaluateFeedAnswer(mac, c.contentType, c.body);
        EXPECT_EQ(result.outcome, c.expected) << c.name;
        // An offer is present exactly when an update is available, so callers may rely on the
        // outcome before they read the offer.
        EXPECT_EQ(result.offer.has_value(), c.expected == UpdateCheckOutcome::updateAvailable) << c.name;
    }
    const UpdateCheckResult offered = WebsiteUpdateService::evaluateFeedAnswer(
        mac, "application/json",
        R"({"status":"success","latestVersion":" 2.0.0+5 ","files":[{"name":"Quillory.dmg","sizeBytes":10}]})");
    // The offer holds the version as parsed, without the blanks around it in the feed, and its
    // address is the configured download page, not anything taken from the feed.
    EXPECT_EQ(offered.offer->latestVersion, "2.0.0+5");
    EXPECT_EQ(offered.offer->downloadUri, *mac.downloadUri());
}

class WebsiteUpdateServiceFeedTest : public ::testing::Test {
protected:
    // Builds the configuration from the usual settings and then swaps in the loopback address for
    // the feed alone, so the download page still points to the site base. The network manager
    // cannot be copied and is used by the service, so the service must not outlive the fixture.
    WebsiteUpdateService service(std::chrono::milliseconds timeout = WebsiteUpdateService::defaultTimeout)
    {
        const WebsiteUpdateConfiguration linux(UpdateHostPlatform::linux, settings());
        return WebsiteUpdateService(linux.withFeedUri(server.url(QStringLiteral("/php/linux_downloads.php"))), http,
                                    timeout);
    }

    testing::LoopbackHttpServer server;
    // Declared after the server and therefore destroyed before it, so the client side goes away
    // while the server still exists.
    QNetworkAccessManager http;
};

TEST_F(WebsiteUpdateServiceFeedTest, AsksTheFeedForJsonAndOffersTheDownloadPage)
{
    server.setHandler([](const auto&) {
        return testing::LoopbackHttpServer::json(
            R"({"status":"success","latestVersion":"2.0.0+5","files":[{"name":"Quillory-x86_64.AppImage","sizeBytes":9}]})");
    });
    WebsiteUpdateService feed = service();
    const UpdateCheckResult result = testing::runToCompletion(feed.checkForUpdates(false));
    // The offer is read below and is empty for any other outcome, so the test has to stop here if
    // this fails.
    ASSERT_EQ(result.outcome, UpdateCheckOutcome::updateAvailable);
    EXPECT_EQ(result.offer->latestVersion, "2.0.0+5");
    const QString page = result.offer->downloadUri.toString(QUrl::FullyEncoded);
    EXPECT_TRUE(page.contains("from=app")) << page.toStdString();
    EXPECT_TRUE(page.contains("platform=linux")) << page.toStdString();
    EXPECT_TRUE(page.contains("current=2.0.0%2B4")) << page.toStdString();
    // One check makes one request, and the index into the list below depends on that being true.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].target, "/php/linux_downloads.php");
    EXPECT_EQ(server.requests()[0].header("accept"), "application/json");
}

TEST_F(WebsiteUpdateServiceFeedTest, AnyTroubleOnTheWayIsACheckFailure)
{
    struct Case {
        const char* name;
        testing::LoopbackHttpServer::Response response;
    };
    const QByteArray good =
        R"({"status":"success","latestVersion":"2.0.0+5","files":[{"name":"Quillory.AppImage","sizeBytes":9}]})";
    // The server error carries a body that would be a valid offer, so the failure can come only
    // from the status code 500. The third case gives no answer and is ended by the service's
    // timeout.
    const Case cases[] = {
        {"server error", testing::LoopbackHttpServer::json(good, 500)},
        {"no content", testing::LoopbackHttpServer::json({}, 204)},
        {"never answers", testing::LoopbackHttpServer::Response{200, {}, {}, true}},
    };
    for (const Case& c : cases) {
        // The capture refers to the entry in the table, not to a copy made by the loop, so it
        // stays valid until the test ends.
        server.setHandler([&c](const auto&) { return c.response; });
        // The short timeout keeps the silent case from waiting for the default one; the other two
        // answer from loopback well within it.
        WebsiteUpdateService feed = service(std::chrono::milliseconds(300));
        EXPECT_EQ(testing::runToCompletion(feed.checkForUpdates(true)).outcome, UpdateCheckOutcome::checkFailed)
            << c.name;
    }
}

// A feed is a few hundred bytes; an answer of any size was read whole into memory.
TEST_F(WebsiteUpdateServiceFeedTest, AnAnswerLargerThanAFeedCanBeIsNotReadAndFailsTheCheck)
{
    // Puts padding into a field the service does not need, so that size is what differs between
    // the cases and the JSON stays valid. The text around the padding is 112 bytes long, and this
    // has to be counted when a body is placed near the limit.
    const auto answer = [](qsizetype padding) {
        return QByteArray(R"({"status":"success","latestVersion":"2.0.0+5","padding":")") + QByteArray(padding, 'x') +
               R"(","files":[{"name":"Quillory.AppImage","sizeBytes":9}]})";
    };
    struct Case {
        const char* name;
        QByteArray body;
        UpdateCheckOutcome expected;
    };
    // With 112 bytes around the padding, the first body ends 88 bytes below maxFeedBytes and the
    // second 112 bytes above it. The third is 32 MiB of padding, which stands for an answer far
    // beyond any feed.
    const Case cases[] = {
        {"a large feed within the limit", answer(WebsiteUpdateService::maxFeedBytes - 200),
         UpdateCheckOutcome::updateAvailable},
        {"one past the limit", answer(WebsiteUpdateService::maxFeedBytes), UpdateCheckOutcome::checkFailed},
        {"many megabytes", answer(32 * 1024 * 1024), UpdateCheckOutcome::checkFailed},
    };
    for (const Case& c : cases) {
        server.setHandler([&c](const auto&) { return testing::LoopbackHttpServer::json(c.body); });
        WebsiteUpdateService feed = service();
        EXPECT_EQ(testing::runToCompletion(feed.checkForUpdates(true)).outcome, c.expected) << c.name;
    }
}

TEST_F(WebsiteUpdateServiceFeedTest, ABrokenConfigurationAnswersWithoutTraffic)
{
    const WebsiteUpdateConfiguration disabled(UpdateHostPlatform::linux,
                                              settings(QStringLiteral("https://updates.example.com"), "false"));
    // Replacing the feed address must leave the disabled status as it is. The address points to a
    // running server, so a request sent in spite of the status would show up in its list.
    WebsiteUpdateService feed(disabled.withFeedUri(server.url(QStringLiteral("/feed"))), http);
    EXPECT_EQ(feed.status(), UpdateServiceStatus::disabledForBuild);
    EXPECT_EQ(testing::runToCompletion(feed.checkForUpdates(true)).outcome, UpdateCheckOutcome::disabledForBuild);
    EXPECT_EQ(testing::runToCompletion(feed.startUpdate(true)).outcome, UpdateCheckOutcome::disabledForBuild);
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
} // namespace quillory
