/*
 * Turns one snapshot of the account facts into the English wording of the account page and the
 * binding review. The functions keep no state and change nothing, so they can be called in any
 * order, and equal facts give equal texts apart from the local time zone used for the binding
 * date. The hero picks a single message by priority, the two line builders append a line for each
 * fact worth telling, and the remaining functions map the library's compatibility, some with the
 * help of whether a binding exists, to a label, sentence, hint or summary.
 */
#include "presentation/account/sync_account_texts.h"

#include "application/services/library_access/masked_email.h"

#include <QTimeZone>

namespace quillory::SyncAccountTexts {
namespace {

using Compatibility = LibrarySyncCompatibility;

// The pattern prints no zone, so the Z is appended by hand; it is truthful only because the time
// is converted to UTC first. For example, 14:30 at two hours ahead of UTC becomes 12:30:00.000Z on
// the same date.
QString utcText(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('Z');
}

// Text made of spaces alone counts as absent. Trimming happens only for this test, so a caller
// that wants the trimmed text must trim it again itself.
bool present(const std::optional<QString>& text)
{
    return text.has_value() && !text->trimmed().isEmpty();
}

} // namespace

// The first matching case wins, so the order of the checks is the priority of the messages: moving
// one changes what a user sees when several conditions hold at once. Each result lists title,
// description, pill label and pill symbol in the order the Hero fields are declared.
Hero hero(const SyncAccountFacts& facts, SyncAccountFormMode mode, bool requiresDeviceSessionRefresh)
{
    if (!facts.hasAccountClient) {
        return {QStringLiteral("Sync account"),
                QStringLiteral("This workspace is ready for account-based sync, but the backend URLs still need to "
                               "be configured first. Your local journal remains fully usable in the meantime."),
                QStringLiteral("Auth unavailable"), QStringLiteral("○")};
    }
    // Comes before the compatibility cases, so no verdict on the library is shown while the
    // session is still being brought back.
    if (facts.status == AuthSessionStatus::restoring) {
        return {QStringLiteral("Restoring your sync session"),
                QStringLiteral("Quillory is bringing back your saved sync session locally. The app stays usable "
                               "while that happens, and sync can pick up once the session is ready."),
                QStringLiteral("Restoring"), QStringLiteral("↺")};
    }
    // These three states outrank the session messages below. With a mismatch and a required
    // session refresh together, for instance, the title speaks of the mismatch and the refresh is
    // not mentioned.
    switch (facts.compatibility) {
    case Compatibility::legacyConflict:
        return {QStringLiteral("This library needs sync attention"),
                QStringLiteral("Quillory found conflicting sync-account history inside this local library. Sync is "
                               "disabled for safety until you return to the correct library/account or resolve it "
                               "in a later step."),
                QStringLiteral("Guarded"), QStringLiteral("!")};
    case Compatibility::mismatch:
        return {QStringLiteral("This library belongs to another sync account"),
                QStringLiteral("The current signed-in account does not match the account already bound to this "
                               "local library. Cloud sync is paused so Quillory cannot mix account-owned local data, "
                               "but local work remains available."),
                QStringLiteral("Mismatch"), QStringLiteral("≠")};
    case Compatibility::unboundWillBind:
        return {QStringLiteral("Ready to link this library"),
                QStringLiteral("This local library is not bound yet. Quillory links it to the authenticated account "
                               "automatically before the workspace continues."),
                QStringLiteral("Will link"), QStringLiteral("⇄")};
    // The states loading, signedOut and matching have no hero of their own; the session checks
    // below choose the text for them.
    default:
        break;
    }
    if (requiresDeviceSessionRefresh) {
        return {QStringLiteral("Refresh this device’s session"),
                QStringLiteral("The server rejected this device’s sync context. Sign in again so Quillory can issue "
                               "a fresh session for this device, then the pending sync can continue."),
                QStringLiteral("Refresh session"), QStringLiteral("↺")};
    }
    // Must stay ahead of the final return, or a signed-in user with a temporary session would read
    // "You are connected" and miss the warning about having to log in again.
    if (facts.persistence == AuthSessionPersistenceStatus::temporary) {
        return {QStringLiteral("Signed in for this session"),
                QStringLiteral("Quillory cannot access secure storage, so this sign-in is temporary. Until secure "
                               "storage is fixed, Quillory may ask you to log in again next time."),
                QStringLiteral("Session only"), QStringLiteral("…")};
    }
    // The form mode matters only here. Every mode other than register_ gets the "Welcome back"
    // text.
    if (!facts.signedIn) {
        if (mode == SyncAccountFormMode::register_) {
            return {QStringLiteral("Create your sync home"),
                    QStringLiteral("Set up an account for this device with the same look and feel as the rest of "
                                   "your workspace. After that, sync can authenticate quietly behind the scenes."),
                    QStringLiteral("Register"), QStringLiteral("+")};
        }
        return {QStringLiteral("Welcome back"),
                QStringLiteral("Sign in to reconnect sync without changing how Quillory feels. Your drafts, autosave, "
                               "and local-first workflow stay exactly where you expect them."),
                QStringLiteral("Log in"), QStringLiteral("→")};
    }
    return {QStringLiteral("You are connected"),
            QStringLiteral("This device already has an authenticated sync session. Push and pull can use it "
                           "automatically while your editing flow stays local-first and familiar."),
            QStringLiteral("Signed in"), QStringLiteral("✓")};
}

// The status line always comes first; the others appear only when there is something to tell, so
// the number of lines varies with the facts.
QStringList statusLines(const SyncAccountFacts& facts)
{
    QStringList lines;
    switch (facts.status) {
    case AuthSessionStatus::restoring:
        lines << QStringLiteral("Status: restoring local session");
        break;
    case AuthSessionStatus::signedOut:
        lines << QStringLiteral("Status: signed out");
        break;
    case AuthSessionStatus::authenticated:
        lines << QStringLiteral("Status: authenticated");
        break;
    }
    // Only the two restricted kinds of storage are mentioned; any other persistence value adds no
    // line.
    if (facts.persistence == AuthSessionPersistenceStatus::unavailable) {
        lines << QStringLiteral("Secure storage: unavailable");
    } else if (facts.persistence == AuthSessionPersistenceStatus::temporary) {
        lines << QStringLiteral("Secure storage: session only");
    }
    // Captures the list by reference, so each call appends to it directly and the order of the
    // calls is the order on the card. The value is added as it stands, with any spaces around it,
    // and the label must bring its own colon and space.
    const auto line = [&lines](const QString& label, const std::optional<QString>& value) {
        if (present(value)) {
            lines << label + *value;
        }
    };
    // The address is shown in full here, whereas bindingFactLines passes addresses through
    // maskedEmail first.
    line(QStringLiteral("Email: "), facts.userEmail);
    line(QStringLiteral("Display name: "), facts.displayName);
    line(QStringLiteral("Account: "), facts.accountName);
    line(QStringLiteral("Device record id: "), facts.deviceRecordId);
    if (facts.accessTokenExpiresAt) {
        lines << QStringLiteral("Access token expiry: ") + utcText(*facts.accessTokenExpiresAt);
    }
    if (facts.refreshTokenExpiresAt) {
        lines << QStringLiteral("Refresh token expiry: ") + utcText(*facts.refreshTokenExpiresAt);
    }
    return lines;
}

// Facts about the library's binding come first, then those about the current session, then the
// account history. Without a binding the first group shrinks to the status line.
QStringList bindingFactLines(const SyncAccountFacts& facts, bool includeCurrentSessionStatus)
{
    const bool hasBinding = facts.binding.has_value();
    QStringList lines{QStringLiteral("Binding status: ") + bindingStatusLabel(facts.compatibility, hasBinding)};
    // An empty result means either that there is no binding or that its address has no masked
    // form. The next branch tests hasBinding again to separate the two, so an unbound library gets
    // no line about an owner.
    if (const auto bound = hasBinding ? maskedEmail(facts.binding->userEmail) : std::nullopt) {
        lines << QStringLiteral("Bound email: ") + *bound;
    } else if (hasBinding) {
        lines << QStringLiteral("This library belongs to another sync account.");
    }
    if (hasBinding && present(facts.binding->accountName)) {
        lines << QStringLiteral("Bound account name: ") + facts.binding->accountName->trimmed();
    }
    // boundAt counts milliseconds since the epoch and is shown in the machine's local time without
    // a zone, unlike the token expiries, which are in UTC. On a machine two hours ahead of UTC, 0
    // would read 1970-01-01 02:00:00.000.
    if (hasBinding) {
        lines << QStringLiteral("Bound at: ") + QDateTime::fromMSecsSinceEpoch(facts.binding->boundAt)
                                                    .toLocalTime()
                                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    if (includeCurrentSessionStatus) {
        lines << (facts.signedIn ? QStringLiteral("Current session: authenticated")
                                 : QStringLiteral("Current session: signed out"));
    }
    // The account id only decides whether the fallback line appears; the id itself is not shown.
    // With neither a maskable address nor an id, no line is added.
    if (const auto current = maskedEmail(facts.userEmail)) {
        lines << QStringLiteral("Current session email: ") + *current;
    } else if (present(facts.accountId)) {
        lines << QStringLiteral("Current session: signed in with another account.");
    }
    // A count of 1 gives "1 account detected", 3 gives "3 accounts detected", and 0 gives no line.
    if (facts.historicalAccountCount > 0) {
        lines << QStringLiteral("Historical sync account history: %1 %2 detected")
                     .arg(facts.historicalAccountCount)
                     .arg(facts.historicalAccountCount == 1 ? QStringLiteral("account") : QStringLiteral("accounts"));
    }
    return lines;
}

// hasBinding changes the answer only for signedOut; the other states have one label each. The
// switch has no default, so a compiler that warns about unhandled enumerators can point out a
// newly added state, and a value that matches no case ends in an empty string.
QString bindingStatusLabel(LibrarySyncCompatibility compatibility, bool hasBinding)
{
    switch (compatibility) {
    case Compatibility::loading:
        return QStringLiteral("checking local library");
    case Compatibility::signedOut:
        return hasBinding ? QStringLiteral("bound while signed out") : QStringLiteral("unbound and signed out");
    case Compatibility::unboundWillBind:
        return QStringLiteral("unbound, ready to link");
    case Compatibility::matching:
        return QStringLiteral("bound and matching");
    case Compatibility::mismatch:
        return QStringLiteral("account mismatch");
    case Compatibility::legacyConflict:
        return QStringLiteral("guarded legacy conflict");
    }
    return {};
}

// The longer counterpart of bindingStatusLabel, with the same split on hasBinding when signed out.
// A new compatibility state needs a case in both, and in resolutionSummary, or its text stays
// empty.
QString bindingDetailLine(LibrarySyncCompatibility compatibility, bool hasBinding)
{
    switch (compatibility) {
    case Compatibility::loading:
        return QStringLiteral("Checking this local library for an explicit or historical sync-account binding.");
    case Compatibility::signedOut:
        return hasBinding ? QStringLiteral("Sync stays disabled until this device signs back into the matching "
                                           "account.")
                          : QStringLiteral("Sign in to enable sync for this library.");
    case Compatibility::unboundWillBind:
        return QStringLiteral("Quillory will prepare this local library for sync with the current signed-in account.");
    case Compatibility::matching:
        return QStringLiteral("This library and the current signed-in account are compatible for sync.");
    case Compatibility::mismatch:
        return QStringLiteral("This local library is already bound to another sync account. Sync is disabled for "
                              "safety. Sign out or switch to the correct library/account.");
    case Compatibility::legacyConflict:
        return QStringLiteral("Quillory found conflicting historical sync-account state in this library. Sync is "
                              "disabled for safety until that library state is resolved in a later step.");
    }
    return {};
}

// Only the two conflicting states give a hint. A caller must treat nullopt as nothing to show,
// which covers loading, signedOut, unboundWillBind and matching.
std::optional<QString> bindingReviewHint(LibrarySyncCompatibility compatibility)
{
    if (compatibility == Compatibility::legacyConflict) {
        return QStringLiteral("Review the local library history before choosing the correct account.");
    }
    if (compatibility == Compatibility::mismatch) {
        return QStringLiteral("Review the account and library facts before choosing the correct combination.");
    }
    return std::nullopt;
}

// Every text here tells the user that local data is untouched, so the wording must change if a
// step that deletes or alters data is ever reported through it. The states that are not conflicts
// need a text too, because the compatibility can be any of them when this is called.
Summary resolutionSummary(LibrarySyncCompatibility compatibility, bool hasBinding)
{
    switch (compatibility) {
    case Compatibility::mismatch:
        return {QStringLiteral("This local library is already bound to another sync account"),
                QStringLiteral("Sync is disabled for safety so Quillory does not mix data from different accounts. "
                               "Choose the correct account first. No local data has been deleted or changed.")};
    case Compatibility::legacyConflict:
        return {QStringLiteral("This local library contains conflicting sync-account history"),
                QStringLiteral("Quillory found mismatched historical account evidence in this library, so sync is "
                               "disabled for safety. Choose the correct account first. No local data has been "
                               "deleted or changed.")};
    case Compatibility::signedOut:
        // A bound library is told to return to the matching account, while an unbound one has no
        // account to return to and is told that local work can go on.
        if (hasBinding) {
            return {QStringLiteral("This device is signed out, but the library binding is unchanged"),
                    QStringLiteral("The local library still belongs to its existing sync account. Sync stays disabled "
                                   "until this device signs into the matching account again. No local data has been "
                                   "deleted or changed.")};
        }
        return {QStringLiteral("You can keep using this library locally"),
                QStringLiteral("Sync is off because this device is signed out. You can continue working locally and "
                               "sign into the correct account later. No local data has been deleted or changed.")};
    case Compatibility::loading:
        return {QStringLiteral("Checking this local library again"),
                QStringLiteral("Quillory is re-reading the library binding and historical account evidence. Local "
                               "data stays untouched while this status refresh runs.")};
    case Compatibility::matching:
        return {QStringLiteral("This library and account are compatible now"),
                QStringLiteral("Quillory no longer sees a guarded mismatch for this library/account combination. No "
                               "local data has been deleted or changed.")};
    case Compatibility::unboundWillBind:
        return {QStringLiteral("This library is not bound yet"),
                QStringLiteral("The current signed-in account can bind this local library on the next sync pass. No "
                               "local data has been deleted or changed.")};
    }
    // Reached only for a value that matches no case; both title and body are then empty strings.
    return {};
}

} // namespace quillory::SyncAccountTexts
