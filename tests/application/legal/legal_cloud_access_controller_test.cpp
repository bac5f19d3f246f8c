/*
 * Drives the gate that decides whether an account may use the cloud, with sign-ins against a
 * loopback server, and checks both its answers and the requests it sends. A check can answer from
 * a remembered result, ask the server for the legal status, or go on to post an acceptance that
 * was recorded locally and is still pending. What the server knows comes from registerAccount and
 * from added faults; what the device knows is the local record. Tests that count requests after a
 * sign-in clear the server's log first, so that the sign-in's own traffic is not counted.
 */
#include "application/account/account_session_fixture.h"

#include "infrastructure/network/account/auth_api_exception.h"

namespace quillory {
namespace {

using testing::runToCompletion;

class LegalCloudAccessControllerTest : public testing::AccountSessionFixture {
protected:
    // A run signed in to an account that has not accepted the documents on the server.
    std::unique_ptr<Run> signedInWithoutAcceptance(const QString& email = QStringLiteral("ada@example.org"))
    {
        // The false registers the account without an acceptance on the server. Accounts registered
        // with the email alone are allowed by their first successful check.
        registerAccount(email, false);
        auto run = start();
        runToCompletion(run->sessions->login(email, password()));
        // Connected after the login, so changes published while signing in are not counted. The
        // lambda captures the fixture, so the counter belongs to the test and not to one run.
        QObject::connect(run->legal.get(), &LegalCloudAccessController::changed, [this] { ++notifications_; });
        server_.http().clearRequests();
        return run;
    }

    // Counts since the last clearRequests, taken from the server's log, so it shows what was
    // really sent and not what the gate believes.
    int statusRequests() const { return requestsTo("GET", "/api/legal/status"); }
    int acceptanceRequests() const { return requestsTo("POST", "/api/legal/acceptance"); }

    // Stores an acceptance as pending. The payload comes from the session, so the record matches
    // the documents the gate asks about.
    void recordLocalAcceptance(AuthSessionManager& sessions)
    {
        localLegal_.recordAccepted(sessions.currentLegalAcceptancePayload(), QStringLiteral("legalGate"));
    }
    // Empty when no record matches the current documents, which is how a test sees that the gate
    // has dropped one.
    std::optional<LocalLegalAcceptanceRecord> localRecord(AuthSessionManager& sessions) const
    {
        return localLegal_.currentRecord(sessions.currentLegalAcceptancePayload());
    }

    int notifications_ = 0;
};

TEST_F(LegalCloudAccessControllerTest, SignedOutIsAllowedWithoutAsking)
{
    auto run = start();
    // Even a forced check sends nothing here, because there is no account to ask about.
    const auto result = runToCompletion(run->legal->checkCloudAccess(true));
    EXPECT_EQ(result.disposition, LegalCloudAccessDisposition::allowed);
    EXPECT_TRUE(server_.http().requests().empty());
}

TEST_F(LegalCloudAccessControllerTest, AnAllowedAnswerIsKeptADayForOneAccount)
{
    registerAccount(QStringLiteral("ada@example.org"));
    registerAccount(QStringLiteral("bob@example.org"));
    auto run = start();
    runToCompletion(run->sessions->login(QStringLiteral("ada@example.org"), password()));
    server_.http().clearRequests();
    QObject::connect(run->legal.get(), &LegalCloudAccessController::changed, [this] { ++notifications_; });

    EXPECT_TRUE(runToCompletion(run->legal->checkCloudAccess()).isAllowed());
    // Answered from memory: the count below stays at one.
    EXPECT_TRUE(runToCompletion(run->legal->checkCloudAccess()).isAllowed());
    EXPECT_EQ(statusRequests(), 1);
    // Allowed published twice in a row is one change (the gate starts allowed): no notification.
    EXPECT_EQ(notifications_, 0);

    // 24 × 60 × 60 × 1000 ms is exactly one day, and at that point the kept answer has already
    // expired.
    clock().advance(86'400'000);
    runToCompletion(run->legal->checkCloudAccess());
    EXPECT_EQ(statusRequests(), 2);

    // The answer for the first account was renewed just above, so the third request shows that it
    // does not carry over to another account.
    runToCompletion(run->sessions->login(QStringLiteral("bob@example.org"), password()));
    runToCompletion(run->legal->checkCloudAccess());
    EXPECT_EQ(statusRequests(), 3);
}

TEST_F(LegalCloudAccessControllerTest, ARequirementStaysUntilAForcedCheckAndConcurrentChecksShareOneRequest)
{
    auto run = signedInWithoutAcceptance();
    // Both checks start before either is awaited. The forced one joins the request already under
    // way, so there is one status request and one change from allowed to required.
    auto first = run->legal->checkCloudAccess();
    auto forced = run->legal->checkCloudAccess(true);
    EXPECT_EQ(runToCompletion(std::move(first)).disposition, LegalCloudAccessDisposition::acceptanceRequired);
    EXPECT_EQ(runToCompletion(std::move(forced)).disposition, LegalCloudAccessDisposition::acceptanceRequired);
    EXPECT_EQ(statusRequests(), 1);
    EXPECT_EQ(notifications_, 1);

    // Signing out does not lift the requirement by itself: a plain check still returns the
    // remembered one. The forced check lifts it without a request, so the count stays at one.
    runToCompletion(run->sessions->logout());
    EXPECT_EQ(runToCompletion(run->legal->checkCloudAccess()).disposition,
              LegalCloudAccessDisposition::acceptanceRequired);
    EXPECT_EQ(statusRequests(), 1);
    EXPECT_TRUE(runToCompletion(run->legal->checkCloudAccess(true)).isAllowed());
    EXPECT_EQ(statusRequests(), 1);
}

TEST_F(LegalCloudAccessControllerTest, APendingLocalAcceptanceIsSentOnTheUsersBehalf)
{
    auto run = signedInWithoutAcceptance();
    recordLocalAcceptance(*run->sessions);

    // The status says that an acceptance is required and a pending one is at hand, so the same
    // check posts it: one GET, then one POST.
    EXPECT_TRUE(runToCompletion(run->legal->checkCloudAccess()).isAllowed());
    EXPECT_EQ(statusRequests(), 1);
    EXPECT_EQ(acceptanceRequests(), 1);
    ASSERT_TRUE(localRecord(*run->sessions));
    EXPECT_EQ(localRecord(*run->sessions)->syncStatus, LocalLegalAcceptanceSyncStatus::sent);
    EXPECT_TRUE(server_.accounts().hasAcceptedLegalDocuments(*run->sessions->accountId()));
}

TEST_F(LegalCloudAccessControllerTest, AReplayTheServerRefusesOrCannotTakeNow)
{
    struct Case {
        const char* name;
        testing::LoopbackHttpServer::Response answer;
        LegalCloudAccessDisposition disposition;
        bool recordKept;
    };
    // A 400 is the server's final word on this record, so it is dropped and the user must accept
    // again. An outage or a time-out says nothing about the record, so it stays pending for a
    // later try.
    const Case cases[] = {
        {"refused", testing::LoopbackHttpServer::json(R"({"code":"invalid_legal_acceptance"})", 400),
         LegalCloudAccessDisposition::acceptanceRequired, false},
        {"outage", testing::LoopbackHttpServer::json(R"({"code":"backend_unavailable"})", 503),
         LegalCloudAccessDisposition::statusUnavailable, true},
        {"time-out", {.hang = true}, LegalCloudAccessDisposition::statusUnavailable, true},
    };
    int account = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives user1, user2 and user3, so no round meets an account that an earlier
        // round has used. The helper also clears the request log, which makes the count of one
        // below hold per round.
        auto run = signedInWithoutAcceptance(QStringLiteral("user%1@example.org").arg(++account));
        recordLocalAcceptance(*run->sessions);
        // The fault covers the POST alone; the status request before it still gets the server's
        // normal answer.
        server_.http().addFault({.method = "POST", .path = "/api/legal/acceptance", .response = c.answer});

        const auto result = runToCompletion(run->legal->checkCloudAccess());

        EXPECT_EQ(result.disposition, c.disposition);
        // The cause is reported for the refusal too, not only when the status is unavailable.
        EXPECT_TRUE(result.error);
        EXPECT_EQ(acceptanceRequests(), 1);
        EXPECT_EQ(localRecord(*run->sessions).has_value(), c.recordKept);
        if (c.recordKept) {
            EXPECT_EQ(localRecord(*run->sessions)->syncStatus, LocalLegalAcceptanceSyncStatus::pending);
        }
    }
}

TEST_F(LegalCloudAccessControllerTest, AStatusThatRequiresNothingMarksAPendingAcceptanceSent)
{
    registerAccount(QStringLiteral("ada@example.org"));
    auto run = start();
    runToCompletion(run->sessions->login(QStringLiteral("ada@example.org"), password()));
    // The server already has this account's acceptance while the local record is still pending.
    // The status alone settles it, so nothing is posted.
    recordLocalAcceptance(*run->sessions);
    server_.http().clearRequests();

    EXPECT_TRUE(runToCompletion(run->legal->checkCloudAccess()).isAllowed());
    EXPECT_EQ(acceptanceRequests(), 0);
    EXPECT_EQ(localRecord(*run->sessions)->syncStatus, LocalLegalAcceptanceSyncStatus::sent);
}

// The sign-in flow asks the session for the legal status and posts the acceptance itself: the gate
// must not keep blocking sync with the requirement it remembered before.
TEST_F(LegalCloudAccessControllerTest, AcceptingInTheSignInFlowClearsARememberedRequirement)
{
    auto run = signedInWithoutAcceptance();
    runToCompletion(run->legal->checkCloudAccess());
    ASSERT_EQ(run->legal->result().disposition, LegalCloudAccessDisposition::acceptanceRequired);

    // The acceptance goes through the session, not the gate, and the gate's result must change
    // without a new check.
    runToCompletion(run->sessions->acceptCurrentLegalDocuments());
    EXPECT_TRUE(run->legal->result().isAllowed());
    // The count is compared with its value here because the sign-in flow may have sent status
    // requests of its own.
    const int before = statusRequests();
    EXPECT_TRUE(runToCompletion(run->legal->checkCloudAccess()).isAllowed());
    EXPECT_EQ(statusRequests(), before);

    // The same when a fresh legal status says that nothing is required.
    run->legal->markAcceptanceRequired(std::make_exception_ptr(StateError(QStringLiteral("refused by sync"))));
    ASSERT_EQ(run->legal->result().disposition, LegalCloudAccessDisposition::acceptanceRequired);
    // The server has held the acceptance since the step above, so it requires nothing. The gate is
    // then read through result(), so the session's call alone must have cleared it.
    EXPECT_FALSE(runToCompletion(run->sessions->legalStatus()).requiresAcceptance);
    EXPECT_TRUE(run->legal->result().isAllowed());
}

TEST_F(LegalCloudAccessControllerTest, AFailedCheckIsNotKept)
{
    registerAccount(QStringLiteral("ada@example.org"));
    auto run = start();
    runToCompletion(run->sessions->login(QStringLiteral("ada@example.org"), password()));
    server_.http().clearRequests();
    // The fault is used up by one request, so the second check reaches the normal answer.
    server_.http().addFault({.method = "GET",
                             .path = "/api/legal/status",
                             .response = testing::LoopbackHttpServer::json(R"({"code":"backend_unavailable"})", 503)});

    const auto failed = runToCompletion(run->legal->checkCloudAccess());
    EXPECT_EQ(failed.disposition, LegalCloudAccessDisposition::statusUnavailable);
    EXPECT_TRUE(failed.error);
    // Not forced, yet it asks the server again: a failure is not remembered the way an allowed
    // answer is.
    EXPECT_TRUE(runToCompletion(run->legal->checkCloudAccess()).isAllowed());
    EXPECT_EQ(statusRequests(), 2);
}

} // namespace
} // namespace quillory
