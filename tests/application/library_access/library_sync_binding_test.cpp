/*
 * Checks how a local library gets tied to one sync account and what that tie then allows. Tests
 * put rows into library_sync_binding and sync_state or let a sign-in create them, start a run on
 * the fixture's store, and settle it so that the access state has caught up before it is compared.
 * Binding status, compatibility with the session, access state, token source and push context are
 * all judged against the same stored row. A row changed under a running binding has to be followed
 * by a recheck.
 */
#include "application/account/account_session_fixture.h"

#include "application/services/sync/session_backed_sync_push_context_provider.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/network/sync/http_sync_pull_transport.h"

namespace quillory {
namespace {

using testing::runToCompletion;

// Adds shortcuts for writing history and binding rows directly and for bringing a run to rest.
// Accounts, the server, the clock and start() come from the base fixture.
class LibrarySyncBindingTest : public testing::AccountSessionFixture {
protected:
    // Sync history of `account` left by an earlier version of the program.
    void historyOf(const QString& account)
    {
        // The account id is pasted into the SQL text between single quotes, so it must contain
        // none itself. Spaces survive, which the padded " acc-a " case below relies on.
        library_.write<void>([account](WriteContext& context) {
            context.connection().execute(
                QStringLiteral("INSERT INTO sync_state (account_id, last_applied_commit_id, bootstrap_state, "
                               "created_at, updated_at) VALUES ('%1', 5, 'ready', 1, 1)")
                    .arg(account));
        });
    }
    // Writes the row through the repository without any sign-in, so the account need not be
    // registered on the server: "someone-else" below never is.
    void bindTo(const QString& account, const QString& email)
    {
        runToCompletion(bindingRows_.upsertBinding(account, std::nullopt, 1, email, std::nullopt));
    }
    // The account id the server gave `email`'s account.
    QString signIn(Run& run, const QString& email)
    {
        // Login has to finish before the id is read; the dereference relies on it having left an
        // account id in the session.
        runToCompletion(run.sessions->login(email, password()));
        return *run.sessions->accountId();
    }
    void settle(Run& run)
    {
        // The refresh brings the access state up to date, and the wait lets work still in flight
        // end. Without the second step an expectation could read a state that is about to change.
        runToCompletion(run.access->refresh());
        runToCompletion(run.access->waitUntilIdle());
    }
};

// Binding happens late. Signing in only announces it as unboundWillBind; the token request that
// follows is what writes the row.
TEST_F(LibrarySyncBindingTest, ANewLibraryIsBoundByTheFirstTokenRequestOfTheSignedInAccount)
{
    registerAccount(QStringLiteral("ada@example.org"));
    auto run = start();
    settle(*run);
    EXPECT_EQ(run->binding->status(), LibrarySyncBindingStatus::unbound);
    // Status and compatibility answer different questions: the library is unbound, but with no
    // session to compare it to the compatibility is signedOut.
    EXPECT_EQ(run->binding->compatibilityForCurrentSession(), LibrarySyncCompatibility::signedOut);
    EXPECT_EQ(run->access->state().status, LibraryAccessStatus::unboundAvailable);
    // Nobody signed in: no token, nothing written.
    EXPECT_EQ(runToCompletion(run->tokens->getAccessToken()), std::nullopt);
    EXPECT_EQ(bindingRow(), std::nullopt);

    const QString account = signIn(*run, QStringLiteral("ada@example.org"));
    EXPECT_EQ(run->binding->compatibilityForCurrentSession(), LibrarySyncCompatibility::unboundWillBind);
    EXPECT_TRUE(runToCompletion(run->tokens->getAccessToken()).has_value());

    const auto row = bindingRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->bindingKey, "current_library");
    EXPECT_EQ(row->accountId, account);
    EXPECT_EQ(row->userEmail, "ada@example.org");
    EXPECT_EQ(row->accountName, run->sessions->accountName());
    EXPECT_EQ(row->userId, run->sessions->session()->userId());
    // The bind time comes from the fixture's clock, so the exact value can be compared.
    EXPECT_EQ(row->boundAt, clock().nowMs());
    // The access state was last settled while signed out, so it needs another pass before it can
    // show boundAvailable and the session's email.
    settle(*run);
    EXPECT_EQ(run->binding->status(), LibrarySyncBindingStatus::bound);
    EXPECT_EQ(run->access->state().status, LibraryAccessStatus::boundAvailable);
    EXPECT_EQ(run->access->state().sessionUserEmail, "ada@example.org");
}

TEST_F(LibrarySyncBindingTest, ALibraryOfAnotherAccountGetsNoTokenAndStaysBoundAsItWas)
{
    registerAccount(QStringLiteral("ada@example.org"));
    registerAccount(QStringLiteral("bob@example.org"));
    QString adaAccount;
    {
        // The first run ends with this scope. The second therefore has to learn of ada's binding
        // from the stored row and not from anything kept in memory.
        auto first = start();
        adaAccount = signIn(*first, QStringLiteral("ada@example.org"));
        // Called for its side effect: this request binds the library to ada. The token itself is
        // not needed.
        runToCompletion(first->tokens->getAccessToken());
        // The binding outlives the session, so logging out locks the library and does not unbind
        // it.
        runToCompletion(first->sessions->logout());
        settle(*first);
        EXPECT_EQ(first->access->state().status, LibraryAccessStatus::lockedSignedOut);
        EXPECT_EQ(first->access->state().boundUserEmail, "ada@example.org");
    }
    // Kept for the comparison at the end, which shows that none of bob's attempts rebinds the
    // library or alters ada's row.
    const auto boundRow = bindingRow();

    auto run = start();
    signIn(*run, QStringLiteral("bob@example.org"));
    settle(*run);
    EXPECT_EQ(run->binding->compatibilityForCurrentSession(), LibrarySyncCompatibility::mismatch);
    EXPECT_EQ(run->access->state().status, LibraryAccessStatus::blockedAccountMismatch);
    EXPECT_EQ(run->access->state().boundAccountId, adaAccount);
    EXPECT_EQ(run->access->state().sessionUserEmail, "bob@example.org");
    EXPECT_EQ(runToCompletion(run->tokens->getAccessToken()), std::nullopt);
    // Both ways to a token are tried, since a refresh that skipped the binding check would still
    // hand out bob's credentials.
    EXPECT_EQ(runToCompletion(run->tokens->refreshAccessToken()), std::nullopt);
    // Without a push context no local change of ada's library can be sent under bob's account.
    EXPECT_EQ(runToCompletion(
                  SessionBackedSyncPushContextProvider(*run->sessions, *run->binding, deviceIds_).getCurrentContext()),
              std::nullopt);

    // The sync server hears of no account at all.
    server_.http().clearRequests();
    HttpSyncPullTransport pull(http_, server_.pullUrl(), *run->tokens, std::chrono::milliseconds(2000));
    try {
        runToCompletion(pull.pullChanges(SyncPullRequest{}));
    } catch (...) {
        // Refused without credentials; what matters is what was sent.
    }
    // With an empty log the loop would pass without checking anything, so at least one request
    // must have arrived.
    ASSERT_FALSE(server_.http().requests().empty());
    for (const auto& request : server_.http().requests()) {
        EXPECT_TRUE(request.header("authorization").isEmpty()) << request.target.toStdString();
    }
    EXPECT_EQ(bindingRow(), boundRow);
}

// The accounts found in sync_state are weighed against the binding row. None leaves the library
// unbound, a single one is adopted as its binding, and several, or one that differs from an
// existing binding, are a conflict. A conflict leaves the row as it was: with history "acc-b" and
// binding "acc-a" the row still says "acc-a".
TEST_F(LibrarySyncBindingTest, TheHistoryOfEarlierVersionsDecidesALibraryWithoutBinding)
{
    struct Case {
        const char* name;
        QStringList history;
        std::optional<QString> boundTo;
        LibrarySyncBindingStatus binding;
        LibraryAccessStatus access;
        // The row the restore leaves, by account id.
        std::optional<QString> rowAccount;
    };
    // The padded " acc-a " must count as "acc-a". Compared with its spaces it would be a second
    // account, and that case would end in legacyConflict.
    const Case cases[] = {
        {"no history",
         {},
         std::nullopt,
         LibrarySyncBindingStatus::unbound,
         LibraryAccessStatus::unboundAvailable,
         std::nullopt},
        {"one account: bound to it even while signed out",
         {"acc-a"},
         std::nullopt,
         LibrarySyncBindingStatus::bound,
         LibraryAccessStatus::lockedSignedOut,
         "acc-a"},
        {"two accounts",
         {"acc-a", "acc-b"},
         std::nullopt,
         LibrarySyncBindingStatus::legacyConflict,
         LibraryAccessStatus::blockedLegacyConflict,
         std::nullopt},
        {"bound, history of the bound account",
         {" acc-a "},
         "acc-a",
         LibrarySyncBindingStatus::bound,
         LibraryAccessStatus::lockedSignedOut,
         "acc-a"},
        {"bound, history of another account",
         {"acc-b"},
         "acc-a",
         LibrarySyncBindingStatus::legacyConflict,
         LibraryAccessStatus::blockedLegacyConflict,
         "acc-a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database. Without the deletes, the "acc-b" history of the
        // two-account case would turn the next case into a conflict.
        library_.write<void>([](WriteContext& context) {
            context.connection().execute(QStringLiteral("DELETE FROM sync_state"));
            context.connection().execute(QStringLiteral("DELETE FROM library_sync_binding"));
        });
        for (const QString& account : c.history) {
            historyOf(account);
        }
        if (c.boundTo) {
            bindTo(*c.boundTo, QStringLiteral("a@example.org"));
        }
        // History and binding are stored before the run starts, so it meets them as it would at
        // program start.
        auto run = start();
        settle(*run);

        EXPECT_EQ(run->binding->status(), c.binding);
        EXPECT_EQ(run->access->state().status, c.access);
        const auto row = bindingRow();
        EXPECT_EQ(row ? std::optional(row->accountId) : std::nullopt, c.rowAccount);
        // A conflict takes precedence over the missing session: nobody is signed in here, yet the
        // compatibility is legacyConflict and not signedOut.
        if (c.binding == LibrarySyncBindingStatus::legacyConflict) {
            EXPECT_EQ(run->binding->compatibilityForCurrentSession(), LibrarySyncCompatibility::legacyConflict);
            EXPECT_EQ(runToCompletion(run->tokens->getAccessToken()), std::nullopt);
        }
    }
}

TEST_F(LibrarySyncBindingTest, TheAccessShowsLoadingOnlyWhereNothingIsShownAndFollowsInOnePassPerBurst)
{
    registerAccount(QStringLiteral("ada@example.org"));
    // Bound to an account nobody signs in to, so the first pass ends in lockedSignedOut and not in
    // an open library.
    bindTo(QStringLiteral("someone-else"), QStringLiteral("x@example.org"));
    auto run = start();
    EXPECT_EQ(run->access->state().status, LibraryAccessStatus::loading);
    settle(*run);
    ASSERT_EQ(run->access->state().status, LibraryAccessStatus::lockedSignedOut);

    std::vector<LibraryAccessStatus> published;
    QObject::connect(run->access.get(), &LibraryAccessSource::changed,
                     [&] { published.push_back(run->access->state().status); });
    // From the locked state a recheck goes through loading and back, which gives exactly two
    // notifications.
    runToCompletion(run->access->recheck());
    EXPECT_EQ(published,
              (std::vector<LibraryAccessStatus>{LibraryAccessStatus::loading, LibraryAccessStatus::lockedSignedOut}));

    // Requests during a pass share the loop and publish nothing new.
    published.clear();
    // QCoro tasks start running when they are called, so all three requests are under way before
    // the first is awaited. The status ends where it began, so nothing is published.
    auto first = run->access->refresh();
    auto second = run->access->refresh();
    auto third = run->access->refresh();
    runToCompletion(std::move(first));
    runToCompletion(std::move(second));
    runToCompletion(std::move(third));
    EXPECT_TRUE(published.empty());

    // From an open library a recheck never shows the loading screen.
    bindTo(QStringLiteral("someone-else"), QStringLiteral("x@example.org"));
    // The row was written behind the running binding's back, so it is told to read it again before
    // ada signs in.
    runToCompletion(run->binding->recheck());
    signIn(*run, QStringLiteral("ada@example.org"));
    settle(*run);
    ASSERT_EQ(run->access->state().status, LibraryAccessStatus::blockedAccountMismatch);
    published.clear();
    // From blockedAccountMismatch a recheck publishes nothing, whereas the same call from
    // lockedSignedOut went through loading.
    runToCompletion(run->access->recheck());
    EXPECT_TRUE(published.empty());
}

TEST_F(LibrarySyncBindingTest, ThePushContextNamesTheBoundAccountAndTheDevice)
{
    registerAccount(QStringLiteral("ada@example.org"));
    auto run = start();
    const QString account = signIn(*run, QStringLiteral("ada@example.org"));
    SessionBackedSyncPushContextProvider contexts(*run->sessions, *run->binding, deviceIds_);

    // No token is requested in this test, so the row checked at the end has to be written on the
    // way to the push context.
    const auto context = runToCompletion(contexts.getCurrentContext());
    ASSERT_TRUE(context);
    EXPECT_EQ(context->accountId, account);
    // The device id of the session comes first; "device-abc" is expected only if the session
    // carries none.
    EXPECT_EQ(context->deviceId, run->sessions->clientDeviceId().value_or(QStringLiteral("device-abc")));
    EXPECT_FALSE(context->deviceDisplayName.isEmpty());
    EXPECT_EQ(bindingRow()->accountId, account);
}

} // namespace
} // namespace quillory
