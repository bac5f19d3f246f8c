/*
 * Pins down the JSON the sync client sends and the rules by which it reads the answers to push,
 * pull, state and restore requests. Request bodies are compared byte for byte, so key order counts
 * as much as content. Answers start as literal JSON and go through a fromJson function; good input
 * is checked field by field, broken input by the exact FormatError message, mostly through the
 * rejection helper. The mutation and change helpers supply one valid message, which a test then
 * alters only in the fields it is about.
 */
#include "core/quillory_error.h"
#include "infrastructure/network/sync/restore_reset_complete_response.h"
#include "infrastructure/network/sync/restore_reset_start_response.h"
#include "infrastructure/network/sync/sync_json_writer.h"
#include "infrastructure/network/sync/sync_pull_response.h"
#include "infrastructure/network/sync/sync_push_mutation_result.h"
#include "infrastructure/network/sync/sync_request_bodies.h"
#include "infrastructure/network/sync/sync_state_bootstrap_response.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

// The message of the FormatError that reading `text` with `read` throws, or "" when it passes.
template <typename Read> QString rejection(const char* text, Read read)
{
    try {
        // Malformed JSON in a test's own text throws the JSON library's parse_error, which is not
        // caught here. Such a typo therefore fails the test instead of passing for a rejection.
        read(Json::parse(text));
    } catch (const FormatError& error) {
        return error.message();
    }
    // An accepted text gives a null QString, which compares unequal to any non-empty message, so a
    // test that expects a rejection fails when there is none.
    return QString();
}

SyncPushMutationRequest mutation(const QString& id)
{
    // The sequence number is 2^53 + 1, the first integer a double cannot hold: written by way of a
    // double it would come out as 9007199254740992. The quotes inside the title make the nested
    // changedFields go through escaping as well.
    return {.clientMutationId = id,
            .accountId = QStringLiteral("acc"),
            .deviceId = QStringLiteral("device-1"),
            .entityType = SyncEntityType::dialog,
            .entityId = QStringLiteral("d1"),
            .operation = PendingMutationOperation::create,
            .changedFields = Json::parse(R"({"title":"Fix \"it\"","sortOrder":3})"),
            .baseRowVersion = std::nullopt,
            .dependencyMutationId = std::nullopt,
            .localEnqueueSeq = 9007199254740993};
}

TEST(SyncWireMessagesTest, RequestBodiesKeepTheProtocolsKeyOrderAndWriteEveryMutationKey)
{
    // Both optional fields of the helper's mutation are unset, and their keys are still written,
    // as null.
    EXPECT_EQ(SyncRequestBodies::push({mutation(QStringLiteral("m1"))}, QStringLiteral("g1")),
              QByteArray(R"({"syncProtocolVersion":2,"syncGenerationId":"g1","mutations":[{"clientMutationId":"m1",)"
                         R"("accountId":"acc","deviceId":"device-1","entityType":"dialog","entityId":"d1",)"
                         R"("operation":"create","changedFields":{"title":"Fix \"it\"","sortOrder":3},)"
                         R"("baseRowVersion":null,"dependencyMutationId":null,"localEnqueueSeq":9007199254740993}]})"));
    // With nothing to push the mutations key stays, as an empty array, and a null QString becomes
    // "" and not null.
    EXPECT_EQ(SyncRequestBodies::push({}, QString()),
              QByteArray(R"({"syncProtocolVersion":2,"syncGenerationId":"","mutations":[]})"));

    // The same mutation with its optional fields filled, this time through toJson() and dump().
    // The key order has to match that of the push body above.
    SyncPushMutationRequest update = mutation(QStringLiteral("m2"));
    update.operation = PendingMutationOperation::setDirectConversationStatus;
    update.baseRowVersion = 4;
    update.dependencyMutationId = QStringLiteral("m1");
    EXPECT_EQ(update.toJson().dump(),
              R"({"clientMutationId":"m2","accountId":"acc","deviceId":"device-1","entityType":"dialog",)"
              R"("entityId":"d1","operation":"setDirectConversationStatus","changedFields":{"title":"Fix \"it\"",)"
              R"("sortOrder":3},"baseRowVersion":4,"dependencyMutationId":"m1","localEnqueueSeq":9007199254740993})");

    // A pull treats its optional generation id differently from a mutation's optional fields: when
    // it is unset, as in the second body, the key is left out and not written as null.
    EXPECT_EQ(SyncRequestBodies::pull({.afterCommitId = 0, .limit = 200, .syncGenerationId = QStringLiteral("g1")}),
              QByteArray(R"({"afterCommitId":0,"limit":200,"syncProtocolVersion":2,"syncGenerationId":"g1"})"));
    EXPECT_EQ(SyncRequestBodies::pull({.afterCommitId = 12, .limit = 50, .syncGenerationId = std::nullopt}),
              QByteArray(R"({"afterCommitId":12,"limit":50,"syncProtocolVersion":2})"));

    // An unset backup fingerprint is written as null, and the expected counts are passed through
    // as the JSON object they came in as.
    EXPECT_EQ(SyncRequestBodies::restoreStart(QStringLiteral("r1"), QStringLiteral("device-1"),
                                              Json::parse(R"({"projects":1})"), std::nullopt,
                                              QStringLiteral("2026-01-01T00:00:00Z")),
              QByteArray(R"({"clientRestoreId":"r1","deviceId":"device-1","expectedCounts":{"projects":1},)"
                         R"("backupFingerprint":null,"backupCreatedAt":"2026-01-01T00:00:00Z"})"));
    // Unlike the push body, the baseline and complete bodies carry no syncProtocolVersion, and the
    // generation id comes first.
    EXPECT_EQ(SyncRequestBodies::baseline(QStringLiteral("g2"), QStringLiteral("device-1"), {}),
              QByteArray(R"({"syncGenerationId":"g2","deviceId":"device-1","mutations":[]})"));
    EXPECT_EQ(SyncRequestBodies::restoreComplete(QStringLiteral("g2"), QStringLiteral("device-1")),
              QByteArray(R"({"syncGenerationId":"g2","deviceId":"device-1"})"));
}

TEST(SyncWireMessagesTest, TheTextWriterEscapesStringsAsTheJsonLibraryDoes)
{
    // The samples cover the short escapes, control characters without one, and text that must stay
    // as it is: dump() with its defaults escapes neither non-ASCII characters nor 0x7f. The length
    // 11 is given explicitly because a string built from the bare literal would end at the NUL
    // after "nul ".
    const std::string samples[] = {"plain", "quote \" and \\ backslash", "tab\tnew\nline\rfeed\x0c\x08",
                                   std::string("nul \0 and \x1f", 11), "ümlaut, 日本, 😀 and \x7f"};
    for (const std::string& sample : samples) {
        std::string written;
        // The writer puts its output into the string it was given. The view carries the sample's
        // length, so a NUL inside it does not end the text.
        sync_wire::JsonTextWriter(written).value(std::string_view(sample));
        EXPECT_EQ(written, Json(sample).dump());
    }
}

TEST(SyncWireMessagesTest, PushResultsReadIntegersExactlyAndIgnoreSnapshotsThatAreNotObjects)
{
    // Takes the JSON by value so that it can be moved into fromJson. The same lambda serves for
    // direct reads here and as the reader for rejection() below.
    const auto read = [](Json json) { return SyncPushMutationResult::fromJson(std::move(json)); };
    // 7.0 is a floating-point number to the JSON library, yet it reads as the integer 7 because it
    // has no fraction. The errorMessage key is absent altogether and reads as unset.
    const SyncPushMutationResult stale = read(Json::parse(
        R"({"status":"permanentFailure","clientMutationId":"m1","resolvedRowVersion":7.0,"retryAfterAt":null,)"
        R"("errorCode":"stale_row_version","remoteSnapshot":{"title":"remote"}})"));
    EXPECT_EQ(stale.status, SyncPushMutationResultStatus::permanentFailure);
    EXPECT_EQ(stale.resolvedRowVersion, 7);
    EXPECT_EQ(stale.errorCode, QStringLiteral("stale_row_version"));
    EXPECT_EQ(stale.errorMessage, std::nullopt);
    EXPECT_EQ(*stale.remoteSnapshot, Json::parse(R"({"title":"remote"})"));

    // A snapshot of another JSON type is dropped without an error, and the rest of the result is
    // still read. This is more lenient than the other optional fields, where a wrong type is
    // rejected.
    for (const char* snapshot : {R"("text")", "[]", "null", "3"}) {
        const QByteArray text =
            QByteArray(R"({"status":"success","clientMutationId":"m","remoteSnapshot":)") + snapshot + "}";
        EXPECT_EQ(read(Json::parse(text.toStdString())).remoteSnapshot, std::nullopt) << snapshot;
    }
    // 2^63 - 1 is the largest value a signed 64-bit integer holds. Passing through a double would
    // round it up to 2^63, which no longer fits.
    EXPECT_EQ(
        read(Json::parse(R"({"status":"success","clientMutationId":"m","resolvedRowVersion":9223372036854775807})"))
            .resolvedRowVersion,
        9223372036854775807);

    struct Case {
        const char* body;
        const char* message;
    };
    // Status names are case-sensitive, and an unknown name gets another message than a status that
    // is no string. 9223372036854775808 is 2^63, one past the signed 64-bit range, and must be
    // refused instead of wrapping to a negative number; 7.5 is refused because it has a fraction.
    const Case cases[] = {
        {R"({"status":"SUCCESS","clientMutationId":"m"})", "Unsupported sync push result status: SUCCESS"},
        {R"({"status":1,"clientMutationId":"m"})", R"(sync push field "status" must be a string.)"},
        {R"({"status":"success"})", R"(sync push field "clientMutationId" must be a string.)"},
        {R"({"status":"success","clientMutationId":"m","resolvedRowVersion":"7"})",
         R"(sync push field "resolvedRowVersion" must be an integer or null.)"},
        {R"({"status":"success","clientMutationId":"m","resolvedRowVersion":7.5})",
         R"(sync push field "resolvedRowVersion" must be an integer or null.)"},
        {R"({"status":"success","clientMutationId":"m","resolvedRowVersion":9223372036854775808})",
         R"(sync push field "resolvedRowVersion" must be an integer or null.)"},
        {R"({"status":"success","clientMutationId":"m","retryAfterAt":true})",
         R"(sync push field "retryAfterAt" must be an integer or null.)"},
        {R"({"status":"success","clientMutationId":"m","errorCode":5})",
         R"(sync push field "errorCode" must be a string or null.)"},
        {R"({"status":"success","clientMutationId":"m","errorMessage":[]})",
         R"(sync push field "errorMessage" must be a string or null.)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rejection(c.body, read), QString::fromUtf8(c.message)) << c.body;
    }

    // The caller supplies the messages for a response that is not an object and for one without a
    // results list. The message for a bad entry inside the list is fixed.
    const auto list = [](Json json) {
        return SyncPushMutationResult::listFromResponse(std::move(json), "not an object", "no results");
    };
    EXPECT_EQ(rejection("[]", list), QStringLiteral("not an object"));
    EXPECT_EQ(rejection(R"({"results":{}})", list), QStringLiteral("no results"));
    EXPECT_EQ(rejection(R"({"results":[1]})", list),
              QStringLiteral("sync push response results must contain JSON objects."));
}

// Returns a valid pull change with the given keys replaced. The text "<missing>" removes a key,
// which keeps an absent key apart from one set to null; "{}" leaves the change as it is.
Json change(const char* overrides)
{
    Json json = Json::parse(R"({"commitId":5,"entityType":"dialog","entityId":"d1","operation":"upsert",)"
                            R"("rowVersion":2,"snapshot":{"title":"t"},"committedAt":1700000000000})");
    // The overrides need a variable of their own: items() only refers to the object it is called
    // on, so calling it on the temporary from parse() could leave the loop walking a destroyed
    // object.
    const Json changes = Json::parse(overrides);
    for (const auto& [key, value] : changes.items()) {
        // Comparing a value of another type, such as a number or an array, with this text is
        // simply false, so those go on to the assignment.
        if (value == "<missing>") {
            json.erase(key);
        } else {
            json[key] = value;
        }
    }
    return json;
}

TEST(SyncWireMessagesTest, PullChangesReadTimesAsTheFeedWritesThem)
{
    const auto committedAt = [](const char* overrides) {
        return SyncPullChange::fromJson(change(overrides)).committedAt;
    };
    // Times may arrive as numbers or as text. Text is trimmed and may hold a hexadecimal integer,
    // so " 0x10 " gives 16.
    EXPECT_EQ(committedAt(R"({"committedAt":"1700000000000"})"), 1700000000000);
    EXPECT_EQ(committedAt(R"({"committedAt":" 0x10 "})"), 16);
    EXPECT_EQ(committedAt(R"({"committedAt":1700000000000.0})"), 1700000000000);
    // Digits are an integer first, even when they could be a basic ISO date.
    EXPECT_EQ(committedAt(R"({"committedAt":"20240131"})"), 20240131);
    // Digits beyond the millisecond are cut, not rounded: .999999 seconds gives 999 ms and does
    // not carry into the next second.
    EXPECT_EQ(committedAt(R"({"committedAt":"2024-01-31T10:00:00.999999Z"})"),
              QDateTime(QDate(2024, 1, 31), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch() + 999);
    // A space may stand in place of the T, and the offset is applied: 12:00 at +02:00 is 10:00
    // UTC.
    EXPECT_EQ(committedAt(R"({"committedAt":"2024-01-31 12:00:00+02:00"})"),
              QDateTime(QDate(2024, 1, 31), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
    // Before the epoch a part of a millisecond is floored, not cut toward zero.
    EXPECT_EQ(committedAt(R"({"committedAt":"1969-12-31T23:59:59.9995Z"})"), -1);
    // A date without a time or zone means midnight in local time. The expected value is computed
    // in local time too, so the test does not depend on the machine's zone.
    EXPECT_EQ(committedAt(R"({"committedAt":"2024-01-31"})"),
              QDateTime(QDate(2024, 1, 31), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch());

    // For deletedAt, null and an absent key both read as unset; when present it accepts the same
    // textual milliseconds as committedAt.
    const SyncPullChange plain = SyncPullChange::fromJson(change(R"({"deletedAt":null})"));
    EXPECT_EQ(plain.deletedAt, std::nullopt);
    EXPECT_EQ(plain.entityType, SyncEntityType::dialog);
    EXPECT_EQ(plain.snapshot, Json::parse(R"({"title":"t"})"));
    EXPECT_EQ(SyncPullChange::fromJson(change(R"({"deletedAt":"<missing>"})")).deletedAt, std::nullopt);
    EXPECT_EQ(SyncPullChange::fromJson(change(R"({"deletedAt":"1700000000001"})")).deletedAt, 1700000000001);

    // An entity type that is not recognized does not reject the change. The typed field stays
    // empty and the raw text is kept, so a reader has to check entityType before using it.
    const SyncPullChange plural = SyncPullChange::fromJson(change(R"({"entityType":"projects"})"));
    EXPECT_EQ(plural.entityType, std::nullopt);
    EXPECT_EQ(plural.rawEntityType, QStringLiteral("projects"));
}

TEST(SyncWireMessagesTest, PullChangesAreRejectedAtTheFirstBrokenFieldInReadingOrder)
{
    struct Case {
        const char* overrides;
        const char* message;
    };
    // Rows with two broken fields fix the reading order: entityType before snapshot, snapshot
    // before commitId, entityId before operation. A commitId of "5" is refused although times
    // accept digits as text, true does not count as 1, and February 30 is refused instead of
    // rolling over into March.
    const Case cases[] = {
        {R"({"entityType":3,"snapshot":[]})", R"(sync pull field "entityType" must be a string.)"},
        {R"({"snapshot":[],"commitId":"x"})", R"(sync pull field "snapshot" must be a map.)"},
        {R"({"commitId":"5"})", R"(sync pull field "commitId" must be an integer.)"},
        {R"({"entityId":"<missing>","operation":3})", R"(sync pull field "entityId" must be a string.)"},
        {R"({"operation":null})", R"(sync pull field "operation" must be a string.)"},
        {R"({"rowVersion":2.5})", R"(sync pull field "rowVersion" must be an integer.)"},
        {R"({"deletedAt":"soon"})", R"(sync pull field "deletedAt" must be an integer, ISO-8601 timestamp, or null.)"},
        {R"({"deletedAt":true})", R"(sync pull field "deletedAt" must be an integer, ISO-8601 timestamp, or null.)"},
        {R"({"originClientDeviceId":4})", R"(sync pull field "originClientDeviceId" must be a string or null.)"},
        {R"({"committedAt":"   "})", R"(sync pull field "committedAt" must be an integer or ISO-8601 timestamp.)"},
        {R"({"committedAt":"<missing>"})",
         R"(sync pull field "committedAt" must be an integer or ISO-8601 timestamp.)"},
        {R"({"committedAt":"2024-02-30T00:00:00Z"})",
         R"(sync pull field "committedAt" must be an integer or ISO-8601 timestamp.)"},
    };
    for (const Case& c : cases) {
        // The change is already built JSON and not text, so rejection() does not fit here. An
        // accepted change is reported explicitly, because otherwise the loop would pass without
        // checking anything.
        try {
            SyncPullChange::fromJson(change(c.overrides));
            ADD_FAILURE() << c.overrides << " was accepted";
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.overrides;
        }
    }

    // The changes are read before the page's own keys.
    Json page = Json::object();
    // The page also lacks nextCommitId and hasMore, yet the error names the entityId of the third
    // change. One bad change rejects the whole page, including the two good ones before it.
    page["changes"] = Json::array({change("{}"), change("{}"), change(R"({"entityId":"<missing>"})")});
    const auto read = [](Json json) { return SyncPullResponse::fromJson(std::move(json)); };
    EXPECT_EQ(rejection(page.dump().c_str(), read), QStringLiteral("sync pull field \"entityId\" must be a string."));
    EXPECT_EQ(rejection("[]", read), QStringLiteral("sync pull response must be a JSON object."));
    EXPECT_EQ(rejection(R"({"changes":null})", read),
              QStringLiteral("sync pull response must contain a \"changes\" list."));
    EXPECT_EQ(rejection(R"({"changes":[],"nextCommitId":1,"hasMore":"no"})", read),
              QStringLiteral("sync pull field \"hasMore\" must be a boolean."));
    EXPECT_EQ(rejection(R"({"changes":[1]})", read), QStringLiteral("sync pull change entries must be objects."));
}

TEST(SyncWireMessagesTest, StateAndRestoreAnswersFollowTheirRules)
{
    // This valid answer is the base for the broken ones below. Protocol version 3 is read without
    // complaint, and the spaces around "completed" do not keep the status from being recognized.
    const char* state = R"({"syncProtocolVersion":3,"activeGenerationId":"","latestCommitId":null,"isPristine":true,)"
                        R"("hasCloudHistory":false,"visibleCounts":{"projects":1,"conversations":2,"dialogs":3,)"
                        R"("snippets":4},"restore":{"status":" completed ","restoreId":null},"requiredAction":"none"})";
    const SyncStateBootstrapResponse read = SyncStateBootstrapResponse::fromJson(Json::parse(state));
    EXPECT_EQ(read.activeGenerationId, QString());
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(read.visibleCounts, (SyncVisibleEntityCounts{1, 2, 3, 4}));
    EXPECT_FALSE(read.restore.isInProgress());
    // The visible counts are all above zero here, so counts alone do not make the cloud library
    // count as having data.
    EXPECT_FALSE(read.cloudLibraryHasData());

    // An empty status counts as a restore in progress, and so does "FAILED"; of the statuses tried
    // here only "completed" and "none" do not.
    for (const char* status : {"", "FAILED", "IN_PROGRESS"}) {
        EXPECT_TRUE((SyncStateRestoreInfo{QString::fromUtf8(status), std::nullopt}.isInProgress())) << status;
    }
    EXPECT_FALSE((SyncStateRestoreInfo{QStringLiteral("none"), std::nullopt}.isInProgress()));

    const auto readState = [](Json json) { return SyncStateBootstrapResponse::fromJson(json); };
    Json versionAsText = Json::parse(state);
    versionAsText["syncProtocolVersion"] = "2";
    EXPECT_EQ(rejection(versionAsText.dump().c_str(), readState),
              QStringLiteral("sync state field \"syncProtocolVersion\" must be an integer."));
    Json badCount = Json::parse(state);
    // The message names just the inner key "dialogs", without the visibleCounts object around it.
    badCount["visibleCounts"]["dialogs"] = "3";
    EXPECT_EQ(rejection(badCount.dump().c_str(), readState),
              QStringLiteral("sync state field \"dialogs\" must be an integer."));
    Json badDevice = Json::parse(state);
    // The base answer has no initiatingDeviceId, which is accepted. Adding one of the wrong type
    // is what brings the rejection.
    badDevice["restore"]["initiatingDeviceId"] = 1;
    EXPECT_EQ(rejection(badDevice.dump().c_str(), readState),
              QStringLiteral("sync state field \"initiatingDeviceId\" must be a string or null."));

    const auto start = [](Json json) { return RestoreResetStartResponse::fromJson(json); };
    // An id of nothing but spaces is refused with the same message as one that is no string.
    EXPECT_EQ(
        rejection(R"({"restoreId":"  ","syncGenerationId":"g","status":"s","baselineUploadRequired":true})", start),
        QStringLiteral("restore reset field \"restoreId\" must be a string."));
    // Blankness is checked on the trimmed text, but the id itself is kept unchanged: " r " keeps
    // its spaces.
    EXPECT_EQ(
        RestoreResetStartResponse::fromJson(
            Json::parse(R"({"restoreId":" r ","syncGenerationId":"g","status":"s","baselineUploadRequired":false})"))
            .restoreId,
        QStringLiteral(" r "));
    const auto complete = [](Json json) { return RestoreResetCompleteResponse::fromJson(json); };
    EXPECT_EQ(rejection(R"({"syncGenerationId":"g"})", complete),
              QStringLiteral("restore reset field \"status\" must be a string."));
}

} // namespace
} // namespace quillory
