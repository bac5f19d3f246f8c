/*
 * Follows an acceptance of the legal documents on this device from the question on the screen to
 * the JSON text in the preferences, and back. The flow shows the screen only when the controller
 * finds no record for the current documents; the controller stamps a new record with the clock's
 * time and hands it to the store, which keeps it under one preference key. The tests read that
 * text directly to pin down what is written, and pass hand-made text to decode to pin down what is
 * tolerated when reading.
 */
#include "application/services/legal/legal_acceptance_screen.h"
#include "application/services/legal/local_legal_acceptance_controller.h"
#include "application/services/legal/local_legal_acceptance_flow.h"
#include "domain/models/legal_document_catalog.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/preferences/shared_preferences_local_legal_acceptance_store.h"
#include "support/manual_clock.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

// Answers at once with the value in accepts. The shown count tells a refusal on the screen from a
// flow that never asked.
class AnsweringAcceptanceScreen final : public LegalAcceptanceScreen {
public:
    QCoro::Task<bool> showLegalAcceptanceScreen() override
    {
        ++shown;
        co_return accepts;
    }

    bool accepts = true;
    int shown = 0;
};

class LocalLegalAcceptanceTest : public ::testing::Test {
protected:
    // Reads the raw text past the store, so a test sees the written form itself; empty until
    // something has been recorded.
    std::optional<QString> stored() const
    {
        return preferences.getString(QStringLiteral("legal_acceptance.local_record"));
    }
    void storeText(const QString& text)
    {
        preferences.setString(QStringLiteral("legal_acceptance.local_record"), text);
    }

    // The order matters: the store is built on the preferences, the controller on the store and
    // clock, and the flow on the controller and screen. The root comes first so that the folder is
    // removed last.
    testing::TemporaryStorageRoot root;
    JsonFilePreferenceStore preferences{root.filePath(QStringLiteral("preferences.json"))};
    SharedPreferencesLocalLegalAcceptanceStore store{preferences};
    // Milliseconds since 1970: 1'760'000'000'123 is 2025-10-09T08:53:20.123Z, the acceptedAt
    // expected below.
    testing::ManualClock clock{1'760'000'000'123};
    LocalLegalAcceptanceController controller{store, clock};
    AnsweringAcceptanceScreen screen;
    LocalLegalAcceptanceFlow flow{controller, screen};
    LegalAcceptancePayload current = LegalDocumentCatalog::acceptancePayload(QStringLiteral("en-US"));
};

TEST_F(LocalLegalAcceptanceTest, TheCatalogPayloadHasSevenKeysAndTheSentencesDigest)
{
    const Json json = current.toJson();
    EXPECT_EQ(json.size(), 7u);
    EXPECT_FALSE(json.contains("appVersion"));
    // The digest is written out here, so changing the catalog's value fails this test until the
    // literal is changed too.
    EXPECT_EQ(json["acceptanceTextHash"], "9731980a4ea3086f0ee919a975aaf9a35ccdcefbf9980c7c7eb0e9ed69cc017a");
    EXPECT_EQ(json["platform"], "MACOS");
    EXPECT_EQ(json["locale"], "en-US");
    // Json is the ordered variant, so begin() is the key written first. The default nlohmann type
    // sorts its keys and would put acceptanceTextHash here.
    EXPECT_EQ(json.begin().key(), "termsVersion");
    // A blank locale is left out of the payload altogether, not sent as an empty string.
    EXPECT_FALSE(LegalDocumentCatalog::acceptancePayload(QStringLiteral("  ")).toJson().contains("locale"));
    const QString tag = LegalDocumentCatalog::localeTag(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(tag, QStringLiteral("en-US"));
}

TEST_F(LocalLegalAcceptanceTest, AnAcceptanceIsAskedForOnceRecordedPendingAndMarkedSent)
{
    screen.accepts = false;
    EXPECT_FALSE(testing::runToCompletion(
        flow.ensureCurrentLocalLegalAcceptance(current, QStringLiteral("legalGate"), [] { return true; })));
    EXPECT_FALSE(stored());

    // With a callback that returns false the flow gives up before the screen: shown stays at 1
    // from the refusal above.
    EXPECT_FALSE(testing::runToCompletion(
        flow.ensureCurrentLocalLegalAcceptance(current, QStringLiteral("legalGate"), [] { return false; })));
    EXPECT_EQ(screen.shown, 1);

    screen.accepts = true;
    EXPECT_TRUE(testing::runToCompletion(
        flow.ensureCurrentLocalLegalAcceptance(current, QStringLiteral("registration"), [] { return true; })));
    EXPECT_EQ(screen.shown, 2);
    const Json pending = Json::parse(stored()->toStdString());
    EXPECT_EQ(pending["syncStatus"], "pending");
    EXPECT_EQ(pending["acceptedAt"], "2025-10-09T08:53:20.123Z");
    EXPECT_TRUE(pending["sentAt"].is_null());
    EXPECT_EQ(pending["source"], "registration");
    EXPECT_EQ(pending["acceptanceText"], LegalDocumentCatalog::acceptanceText.toStdString());

    // Accepted under another locale still counts.
    EXPECT_TRUE(testing::runToCompletion(flow.ensureCurrentLocalLegalAcceptance(
        LegalDocumentCatalog::acceptancePayload(QStringLiteral("pt-BR")), QStringLiteral("legalGate"), {})));
    // Still 2, so the screen was not shown again: the locale plays no part in whether a record is
    // current.
    EXPECT_EQ(screen.shown, 2);

    // One second later only sentAt takes the new time, 21.123 instead of 20.123; the moment of
    // acceptance must not move.
    clock.advance(1000);
    flow.markCurrentLocalLegalAcceptanceSent(current);
    const Json sent = Json::parse(stored()->toStdString());
    EXPECT_EQ(sent["syncStatus"], "sent");
    EXPECT_EQ(sent["sentAt"], "2025-10-09T08:53:21.123Z");
    EXPECT_EQ(sent["acceptedAt"], "2025-10-09T08:53:20.123Z");
}

TEST_F(LocalLegalAcceptanceTest, ARecordOfOtherDocumentsIsKeptButNotCurrent)
{
    LegalAcceptancePayload earlier = current;
    // One differing version is enough to make the record no longer current.
    earlier.termsVersion = QStringLiteral("terms-2025-01-01");
    controller.recordAccepted(earlier, QStringLiteral("legalGate"));
    const QString before = *stored();
    EXPECT_FALSE(controller.hasCurrentAcceptance(current));
    // Marking the current documents as sent must not touch a record of other documents, so the
    // whole stored text is compared.
    controller.markSent(current);
    EXPECT_EQ(*stored(), before);
    controller.recordAccepted(current, QStringLiteral("legalGate"));
    EXPECT_TRUE(controller.hasCurrentAcceptance(current));
}

TEST_F(LocalLegalAcceptanceTest, StoredRecordsAreReadLeniently)
{
    // The terms version is padded with spaces and the locale is blank, to show that decode trims
    // the first and treats the second as absent.
    const QString acceptance =
        QStringLiteral(R"({"termsVersion":" %1 ","privacyVersion":"%2","termsDocumentHash":"%3",)"
                       R"("privacyDocumentHash":"%4","acceptanceTextHash":"%5","locale":"  "})")
            .arg(LegalDocumentCatalog::termsVersion, LegalDocumentCatalog::privacyVersion,
                 LegalDocumentCatalog::termsDocumentHash, LegalDocumentCatalog::privacyDocumentHash,
                 LegalDocumentCatalog::acceptanceTextHash);
    // The rest is placed inside the outer object right after the acceptance, so it must be empty
    // or begin with a comma.
    const auto record = [&](const QString& rest) {
        return SharedPreferencesLocalLegalAcceptanceStore::decode(
            QStringLiteral(R"({"acceptance":%1%2})").arg(acceptance, rest));
    };
    const std::optional<LocalLegalAcceptanceRecord> lenient =
        record(QStringLiteral(R"(,"acceptedAt":"2025-01-01T10:00:00+02:00","syncStatus":"SENT","sentAt":"x")"));
    ASSERT_TRUE(lenient);
    // "SENT" is not the exact word "sent", so the record falls back to pending. An unreadable
    // sentAt likewise becomes none, and a missing sentence an empty string.
    EXPECT_EQ(lenient->syncStatus, LocalLegalAcceptanceSyncStatus::pending);
    EXPECT_EQ(lenient->sentAt, std::nullopt);
    EXPECT_EQ(lenient->acceptanceText, QString());
    // 10:00 at +02:00 is 08:00 UTC, so the offset is honoured.
    EXPECT_EQ(lenient->acceptedAt.toUTC().time().hour(), 8);
    EXPECT_EQ(lenient->acceptance.locale, std::nullopt);
    EXPECT_TRUE(lenient->matches(current));

    // The time of acceptance has no fallback: when it is missing or null the whole record is
    // rejected.
    EXPECT_FALSE(record(QString()));
    EXPECT_FALSE(record(QStringLiteral(R"(,"acceptedAt":null)")));
    EXPECT_FALSE(SharedPreferencesLocalLegalAcceptanceStore::decode(QStringLiteral("not json")));
    EXPECT_FALSE(SharedPreferencesLocalLegalAcceptanceStore::decode(QStringLiteral("  ")));
    // Renaming the key in a copy leaves the acceptance without its text digest, which also rejects
    // the record, even with a valid acceptedAt.
    QString withoutHash = acceptance;
    withoutHash.replace(QStringLiteral("acceptanceTextHash"), QStringLiteral("otherHash"));
    EXPECT_FALSE(SharedPreferencesLocalLegalAcceptanceStore::decode(
        QStringLiteral(R"({"acceptance":%1,"acceptedAt":"2025-01-01T00:00:00Z"})").arg(withoutHash)));

    // Broken text in the preferences counts as no acceptance and does not raise an error.
    storeText(QStringLiteral("{broken"));
    EXPECT_FALSE(controller.hasCurrentAcceptance(current));
}

} // namespace
} // namespace quillory
