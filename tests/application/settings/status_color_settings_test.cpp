/*
 * Checks how status colours are read from a stored JSON object, how a palette stays opaque and
 * complete through edits, and when the controller announces and stores a change. Colours are
 * 32-bit values with alpha in the top byte, written to JSON as decimal numbers under one
 * preference key. A preview changes the shown palette and sends the signal, while the file is
 * written only by persisting or by a reset that changed something.
 */
#include "application/services/status_colors/preference_status_color_preferences_store.h"
#include "application/services/status_colors/status_color_settings_controller.h"

#include "infrastructure/preferences/json_file_preference_store.h"
#include "support/temporary_storage_root.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The default colours, each with the opaque alpha FF in its top byte.
constexpr quint32 kDraft = 0xFF4B5563;
constexpr quint32 kOpen = 0xFF2563EB;
constexpr quint32 kExecuting = 0xFFEAB308;
constexpr quint32 kDone = 0xFF167A45;
constexpr quint32 kRejected = 0xFFDC2626;

struct StoredPaletteCase {
    // Also used as the suffix of the generated test's name, so it must be unique and made of
    // letters and digits.
    const char* name;
    // nullopt leaves the key unset, whereas an empty string is stored as such.
    std::optional<QString> stored;
    // Colours of DRAFT, OPEN, EXECUTING, DONE, REJECTED.
    std::array<quint32, 5> expected;
};

class StatusColorStoreReadTest : public ::testing::TestWithParam<StoredPaletteCase> {};

TEST_P(StatusColorStoreReadTest, ReadsWhatItCanAndDefaultsTheRest)
{
    testing::TemporaryStorageRoot root;
    JsonFilePreferenceStore preferences(root.filePath("preferences.json"));
    if (GetParam().stored) {
        preferences.setString("workspace.statusColors", *GetParam().stored);
    }
    const auto palette = PreferenceStatusColorPreferencesStore(preferences).read();

    const auto& expected = GetParam().expected;
    EXPECT_EQ(palette.accentHexOf("DRAFT"), expected[0]);
    EXPECT_EQ(palette.accentHexOf("OPEN"), expected[1]);
    EXPECT_EQ(palette.accentHexOf("EXECUTING"), expected[2]);
    EXPECT_EQ(palette.accentHexOf("DONE"), expected[3]);
    EXPECT_EQ(palette.accentHexOf("REJECTED"), expected[4]);
    EXPECT_EQ(palette.entries().size(), 5u);
}

// 255 is 0x000000FF and becomes 0xFF0000FF once made opaque; likewise 16711680 becomes 0xFFFF0000
// and 16777215 becomes 0xFFFFFFFF. A number given as text is not accepted, and keys are
// case-sensitive, so "done" changes nothing. 255.9 is cut to 255. One bad entry loses only its own
// colour, while an array or text that is not JSON gives all the defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusColorStoreReadTest,
    ::testing::Values(
        StoredPaletteCase{"Nothing", std::nullopt, {kDraft, kOpen, kExecuting, kDone, kRejected}},
        StoredPaletteCase{"Empty", "", {kDraft, kOpen, kExecuting, kDone, kRejected}},
        StoredPaletteCase{"DoneBlue", R"({"DONE":255})", {kDraft, kOpen, kExecuting, 0xFF0000FF, kRejected}},
        StoredPaletteCase{"TextValueAndLowerCaseKey",
                          R"({"OPEN":"4278190335","done":255,"EXECUTING":16711680})",
                          {kDraft, kOpen, 0xFFFF0000, kDone, kRejected}},
        StoredPaletteCase{"FractionTruncated", R"({"DONE":255.9})", {kDraft, kOpen, kExecuting, 0xFF0000FF, kRejected}},
        StoredPaletteCase{
            "TranslucentMadeOpaque", R"({"DRAFT":16777215})", {0xFFFFFFFF, kOpen, kExecuting, kDone, kRejected}},
        StoredPaletteCase{"Array", R"([255])", {kDraft, kOpen, kExecuting, kDone, kRejected}},
        StoredPaletteCase{"NotJson", "DONE=255", {kDraft, kOpen, kExecuting, kDone, kRejected}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatusColorPaletteTest, EditsKeepThePaletteOpaqueAndComplete)
{
    const auto defaults = StatusColorPalette::defaults();
    EXPECT_TRUE(defaults.isDefault());
    // An unknown status is ignored rather than added as a sixth entry.
    EXPECT_EQ(defaults.copyWithStatus("IN_REVIEW", 0xFF000000), defaults);
    // The default DONE colour at half opacity becomes the default again once made opaque.
    EXPECT_EQ(defaults.copyWithStatus("DONE", 0x80167A45), defaults);

    // The alpha given here is 00; it is replaced by FF, so the stored colour is 0xFF123456.
    const auto edited = defaults.copyWithStatus("OPEN", 0x00123456);
    EXPECT_EQ(edited.accentHexOf("OPEN"), 0xFF123456u);
    EXPECT_FALSE(edited.isDefault());
    EXPECT_FALSE(edited.usesDefaultColor("OPEN"));
    EXPECT_EQ(edited.resetStatus("OPEN"), defaults);
    // An unknown status gets the default OPEN colour, not the OPEN colour of this palette, which
    // was edited above.
    EXPECT_EQ(edited.accentHexOf("UNKNOWN"), kOpen);
}

class StatusColorSettingsControllerTest : public ::testing::Test {
protected:
    QString storedText() const { return preferences.getString("workspace.statusColors").value_or(QString()); }

    // Each member is built from one above it, so the order has to stay.
    testing::TemporaryStorageRoot root;
    JsonFilePreferenceStore preferences{root.filePath("preferences.json")};
    PreferenceStatusColorPreferencesStore store{preferences};
    StatusColorSettingsController controller{store};
    QSignalSpy changed{&controller, &StatusColorSettingsController::changed};
};

TEST_F(StatusColorSettingsControllerTest, FirstRestoreAlwaysAnnouncesLaterOnesOnlyOnChange)
{
    controller.restore();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(controller.isRestored());
    controller.restore();
    EXPECT_EQ(changed.count(), 1);
    // Restoring only reads, so the defaults it falls back to are not written out.
    EXPECT_TRUE(preferences.keys().isEmpty());
}

TEST_F(StatusColorSettingsControllerTest, PreviewShowsWithoutStoringAndPersistWritesTheOrderedJson)
{
    controller.restore();
    controller.previewStatusColor("DONE", 0xFF0000FF);
    controller.previewStatusColor("DONE", 0xFF0000FF);
    // One signal for the restore and one for the first preview; repeating the same colour is no
    // change.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(preferences.containsKey("workspace.statusColors"));

    controller.persistPalette();
    // The keys come in palette order, not alphabetically. 4278190335 is 0xFF0000FF, the previewed
    // DONE colour including its alpha.
    EXPECT_EQ(
        storedText(),
        R"({"DRAFT":4283127139,"OPEN":4280640491,"EXECUTING":4293571336,"DONE":4278190335,"REJECTED":4292617766})");
}

TEST_F(StatusColorSettingsControllerTest, ResetsWriteOnlyWhenSomethingChanged)
{
    controller.restore();
    controller.resetAll();
    controller.resetStatusColor("DONE");
    // The one signal is the restore's. Both resets found the defaults already in place.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(preferences.containsKey("workspace.statusColors"));

    controller.previewStatusColor("DONE", 0xFF0000FF);
    controller.resetStatusColor("DONE");
    // Restore, preview and reset make three.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(controller.palette().isDefault());
    EXPECT_TRUE(PreferenceStatusColorPreferencesStore(preferences).read().isDefault());
    // A reset leaves the key in the file, with a value that reads back as the default palette.
    EXPECT_TRUE(preferences.containsKey("workspace.statusColors"));
}

TEST(StatusColorSettingsControllerFailureTest, FailedWriteHappensAfterTheChangeWasShown)
{
    testing::TemporaryStorageRoot root;
    // A plain file now stands where the preferences need a directory, so writing below it fails.
    root.writeFile("blocked", "file");
    JsonFilePreferenceStore preferences(root.filePath("blocked/preferences.json"));
    PreferenceStatusColorPreferencesStore store(preferences);
    StatusColorSettingsController controller(store);
    // A preview does not write, so it succeeds here and gives resetAll() something to change. The
    // spy is created afterwards so that it counts the reset alone.
    controller.previewStatusColor("DONE", 0xFF0000FF);

    QSignalSpy changed(&controller, &StatusColorSettingsController::changed);
    // The palette is changed and announced before the write throws, and the failure does not roll
    // it back.
    EXPECT_ANY_THROW(controller.resetAll());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(controller.palette().isDefault());
}

} // namespace
} // namespace quillory
