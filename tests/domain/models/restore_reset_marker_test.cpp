/*
 * Checks the restore marker as a value: how its phase and flag decide what may be done with it,
 * what its JSON reader accepts or refuses, how it is written, and how changed copies are made.
 * Most tests start from a minimal JSON object and alter it, so that a result can be traced to the
 * altered field. The reader is strict about the types of fields and counts, yet passes over
 * unknown keys and a counts value that isn't an object.
 */
#include "domain/models/restore_reset_marker.h"

#include "core/quillory_error.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

// These three fields are enough for the reader; the others may be missing. Tests that need a
// faulty or fuller object change a copy of this one.
Json minimal(const char* phase, bool required = true)
{
    return Json{{"restoreResetRequired", required}, {"clientRestoreId", "restore-1"}, {"phase", phase}};
}

RestoreResetMarker markerIn(const char* phase, bool required = true)
{
    return RestoreResetMarker::fromJson(minimal(phase, required));
}

TEST(RestoreResetMarkerTest, PhasesDecideActiveRunnableAndImportPreparation)
{
    struct Case {
        const char* phase;
        bool required;
        bool active;
        bool runnable;
        bool importPreparation;
    };
    // With the flag set, a marker is active unless its phase is exactly COMPLETED or FAILED.
    // Runnable is narrower: "completed" in lower case is active but not runnable, and
    // IMPORT_STARTED is active as a preparation but not runnable. With the flag off, all three
    // answers are false, whatever the phase.
    const Case cases[] = {
        {"IMPORT_STARTED", true, true, false, true},
        {"LOCAL_REPLACED_BACKEND_RESET_REQUIRED", true, true, true, false},
        {"BACKEND_RESET_STARTED", true, true, true, false},
        {"BASELINE_UPLOADING", true, true, true, false},
        {"COMPLETED", true, false, false, false},
        {"FAILED", true, false, false, false},
        // Phases are compared exactly: an unknown text keeps a required marker active.
        {"completed", true, true, false, false},
        {"BASELINE_UPLOADING", false, false, false, false},
        {"IMPORT_STARTED", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + (c.required ? " required" : " not required"));
        const RestoreResetMarker marker = markerIn(c.phase, c.required);
        EXPECT_EQ(marker.isActive(), c.active);
        EXPECT_EQ(marker.isRunnable(), c.runnable);
        EXPECT_EQ(marker.isImportPreparation(), c.importPreparation);
    }
}

TEST(RestoreResetMarkerTest, RefusesEveryStructuralFaultWithItsMessage)
{
    struct Case {
        const char* name;
        Json value;
        const char* message;
    };
    Json blankId = minimal("IMPORT_STARTED");
    // Blank text is refused like a missing one, with the same message that asks for a string.
    blankId["clientRestoreId"] = "   ";
    Json numericPhase = minimal("IMPORT_STARTED");
    numericPhase["phase"] = 3;
    Json missingFlag = minimal("IMPORT_STARTED");
    missingFlag.erase("restoreResetRequired");
    Json textFlag = minimal("IMPORT_STARTED");
    textFlag["restoreResetRequired"] = "true";
    Json numericAccount = minimal("IMPORT_STARTED");
    numericAccount["accountId"] = 5;
    Json listReason = minimal("IMPORT_STARTED");
    listReason["failureReason"] = Json::array();
    Json halfCount = minimal("IMPORT_STARTED");
    // The valid count beside the fractional one shows that the message names the key at fault,
    // "projects", and not simply the first.
    halfCount["expectedCounts"] = Json{{"dialogs", 1}, {"projects", 2.5}};
    Json textCount = minimal("IMPORT_STARTED");
    textCount["expectedCounts"] = Json{{"projects", "2"}};
    const Case cases[] = {
        {"a list", Json::array(), "restore reset marker must be a JSON object."},
        {"a text", Json("marker"), "restore reset marker must be a JSON object."},
        {"flag missing", missingFlag, "restore marker field \"restoreResetRequired\" must be a boolean."},
        {"flag as text", textFlag, "restore marker field \"restoreResetRequired\" must be a boolean."},
        {"blank client id", blankId, "restore marker field \"clientRestoreId\" must be a string."},
        {"numeric phase", numericPhase, "restore marker field \"phase\" must be a string."},
        {"numeric account", numericAccount, "restore marker field \"accountId\" must be a string."},
        {"list as reason", listReason, "restore marker field \"failureReason\" must be a string."},
        {"fractional count", halfCount, "restore marker count \"projects\" must be an integer."},
        {"count as text", textCount, "restore marker count \"projects\" must be an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            RestoreResetMarker::fromJson(c.value);
            // Reached when fromJson returns instead of throwing, since otherwise an accepted fault
            // would pass unnoticed. An exception of another type isn't caught here and fails the
            // test as well.
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message().toStdString(), c.message);
        }
    }
}

TEST(RestoreResetMarkerTest, ReadsLenientCountsAndKeepsTextsAsStored)
{
    Json value = minimal("IMPORT_STARTED");
    value["clientRestoreId"] = "  restore-1  ";
    value["accountId"] = "";
    value["expectedCounts"] = Json{{"projects", 2.0}, {"dialogs", 7}};
    value["unknown"] = true;
    const RestoreResetMarker marker = RestoreResetMarker::fromJson(value);
    EXPECT_EQ(marker.clientRestoreId, QStringLiteral("  restore-1  "));
    EXPECT_EQ(marker.accountId, QString());
    EXPECT_EQ(marker.normalizedAccountId(), std::nullopt);
    const RestoreResetMarker::ExpectedCounts expected{{QStringLiteral("projects"), 2}, {QStringLiteral("dialogs"), 7}};
    EXPECT_EQ(marker.expectedCounts, expected);

    // Here the whole counts value has the wrong shape, a text or a list. It is read as no counts,
    // unlike a wrong value inside an object, which is an error.
    for (const Json& counts : {Json("3"), Json::array({1, 2})}) {
        Json lenient = minimal("IMPORT_STARTED");
        lenient["expectedCounts"] = counts;
        EXPECT_TRUE(RestoreResetMarker::fromJson(lenient).expectedCounts.empty());
    }
}

TEST(RestoreResetMarkerTest, WritesAllTenKeysInOrderAndReadsThemBack)
{
    RestoreResetMarker marker{true, QStringLiteral("restore-1"), RestoreResetMarker::importStarted};
    marker.expectedCounts = {{QStringLiteral("projects"), 1}, {QStringLiteral("conversations"), 2}};
    marker.accountId = QStringLiteral(" account-1 ");
    marker.backupFingerprint = QStringLiteral("sha256:00");

    // Compares the exact text, so the key order is part of what is checked. Unset optional fields
    // are written as null rather than left out, and the round trip below shows that the reader
    // takes those nulls back as unset. The spaces around the account id survive in the JSON;
    // normalizedAccountId trims them.
    EXPECT_EQ(marker.toJson().dump(),
              R"({"restoreResetRequired":true,"clientRestoreId":"restore-1","phase":"IMPORT_STARTED",)"
              R"("expectedCounts":{"projects":1,"conversations":2},"accountId":" account-1 ",)"
              R"("backupFingerprint":"sha256:00","backupCreatedAt":null,"restoreId":null,)"
              R"("syncGenerationId":null,"failureReason":null})");
    EXPECT_EQ(RestoreResetMarker::fromJson(marker.toJson()), marker);
    EXPECT_EQ(marker.normalizedAccountId(), QStringLiteral("account-1"));
}

// A field left out of the argument means "keep", so copyWith can't set a filled optional field
// back to none: the failure reason is still there in the completed copy. The flag shows that false
// is a given value and not taken for an omitted one.
TEST(RestoreResetMarkerTest, CopyChangesOnlyWhatItIsGivenAndNeverClears)
{
    RestoreResetMarker marker{true, QStringLiteral("restore-1"), RestoreResetMarker::baselineUploading};
    marker.expectedCounts = {{QStringLiteral("dialogs"), 4}};
    marker.backupFingerprint = QStringLiteral("sha256:ab");
    marker.backupCreatedAt = QStringLiteral("2025-01-02T03:04:05.006Z");
    marker.restoreId = QStringLiteral("server-restore");
    marker.failureReason = QStringLiteral("kept");

    EXPECT_EQ(marker.copyWith({}), marker);

    const RestoreResetMarker done =
        marker.copyWith({.restoreResetRequired = false, .phase = RestoreResetMarker::completed});
    RestoreResetMarker expected = marker;
    expected.restoreResetRequired = false;
    expected.phase = RestoreResetMarker::completed;
    EXPECT_EQ(done, expected);
}

} // namespace
} // namespace quillory
