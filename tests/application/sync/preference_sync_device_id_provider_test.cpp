/*
 * Checks how the device identifier is made, kept and replaced, against a real JSON preference file
 * in a temporary folder. Without a configured value the provider creates an identifier on first
 * use and reads it back later, also through a new store over the same file. A configured value
 * bypasses the file altogether.
 */
#include "application/services/sync/preference_sync_device_id_provider.h"

#include "core/id_generator.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/preferences/preference_store_error.h"
#include "support/temporary_storage_root.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// A version 4 UUID after the prefix: the third group starts with 4 and the fourth with 8, 9, a or
// b. The anchors matter because match() would otherwise accept a longer string that merely
// contains one.
const QRegularExpression
    kDeviceId(QStringLiteral("^device-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));

class PreferenceSyncDeviceIdProviderTest : public ::testing::Test {
protected:
    testing::TemporaryStorageRoot root_;
    IdGenerator ids_;
};

TEST_F(PreferenceSyncDeviceIdProviderTest, TheIdentifierIsCreatedOnceAndSurvivesARestart)
{
    JsonFilePreferenceStore preferences(root_.filePath("preferences.json"));
    PreferenceSyncDeviceIdProvider provider(ids_, preferences);

    const QString first = provider.getDeviceId();

    EXPECT_TRUE(kDeviceId.match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(provider.getDeviceId(), first);
    // A second store and provider share nothing with the first pair but the file, which stands for
    // a restart.
    JsonFilePreferenceStore reopened(root_.filePath("preferences.json"));
    EXPECT_EQ(PreferenceSyncDeviceIdProvider(ids_, reopened).getDeviceId(), first);

    provider.clearStoredDeviceId();
    const QString next = provider.getDeviceId();
    EXPECT_NE(next, first);
    EXPECT_TRUE(kDeviceId.match(next).hasMatch());
}

TEST_F(PreferenceSyncDeviceIdProviderTest, AFailedStoreIsNotKeptAndTheNextCallTriesAgain)
{
    // The preference file's folder is a file for now, so nothing can be stored.
    root_.writeFile("blocked", "a file where the folder should be");
    JsonFilePreferenceStore preferences(root_.filePath("blocked/preferences.json"));
    PreferenceSyncDeviceIdProvider provider(ids_, preferences);

    EXPECT_THROW(provider.getDeviceId(), PreferenceStoreError);
    // The second call must fail too: a provider that had remembered the identifier it could not
    // store would return it here.
    EXPECT_THROW(provider.getDeviceId(), PreferenceStoreError);

    // With the file out of the way the folder can be created, and the same provider and store
    // recover without being rebuilt.
    ASSERT_TRUE(QFile::remove(root_.filePath("blocked")));
    const QString stored = provider.getDeviceId();
    EXPECT_TRUE(kDeviceId.match(stored).hasMatch());
    EXPECT_EQ(preferences.getString("sync_push.device_id"), stored);
}

TEST_F(PreferenceSyncDeviceIdProviderTest, AConfiguredIdentifierWinsAndIsNeverStored)
{
    JsonFilePreferenceStore preferences(root_.filePath("preferences.json"));
    // The spaces around the value are there on purpose; the provider is expected to trim them.
    PreferenceSyncDeviceIdProvider provider(ids_, preferences, QStringLiteral("  device-fixed "));

    EXPECT_EQ(provider.getDeviceId(), "device-fixed");
    EXPECT_FALSE(preferences.containsKey("sync_push.device_id"));
}

} // namespace
} // namespace quillory
