/*
 * Tests when the view state controller saves and restores its bundle, using real preference
 * storage in a temporary folder and a clock moved by hand. An update replaces the bundle in memory
 * and starts a delayed save; a further change starts the delay again, flush writes at once, and
 * dispose drops what is pending. A recording store sits between the controller and the real store,
 * so the tests see the time and content of each write and can make writes fail. The last test
 * checks how a namespace becomes a storage key.
 */
#include "application/workspace/view_state/workspace_view_state_controller.h"

#include "application/workspace/view_state/preference_workspace_view_preferences_store.h"
#include "core/utils/app_logger.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/preferences/preference_store_error.h"
#include "support/manual_timer_factory.h"
#include "support/temporary_storage_root.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {
namespace {

// The real store, with every write recorded together with the time it happened.
class RecordingViewPreferencesStore final : public WorkspaceViewPreferencesStore {
public:
    // The time comes from the manual clock, so tests can compare it exactly.
    struct Write {
        qint64 atMs;
        WorkspaceViewStateBundle bundle;
    };

    RecordingViewPreferencesStore(WorkspaceViewPreferencesStore& inner, const testing::ManualClock& clock)
        : inner_(inner)
        , clock_(clock)
    {
    }

    WorkspaceViewStateBundle read() override { return inner_.read(); }
    void write(const WorkspaceViewStateBundle& bundle) override
    {
        // Throws before anything is recorded, so writes lists only the attempts that were passed
        // on to the real store.
        if (failing) {
            throw PreferenceStoreError(QStringLiteral("The preferences could not be saved."));
        }
        writes.push_back({clock_.nowMs(), bundle});
        inner_.write(bundle);
    }

    bool failing = false;
    std::vector<Write> writes;

private:
    // Only references are held, so the inner store and the clock must outlive this object; the
    // fixture declares both before it.
    WorkspaceViewPreferencesStore& inner_;
    const testing::ManualClock& clock_;
};

WorkspaceViewStateBundle selecting(const QString& projectId)
{
    // The id goes into the project state as well as the selection, so bundles for two ids differ
    // in both places.
    WorkspaceProjectViewState state;
    state.search.query = "query in " + projectId;
    return WorkspaceViewStateBundle{.selectedProjectId = projectId}.withProjectState(projectId, state);
}

class WorkspaceViewStateControllerTest : public ::testing::Test {
protected:
    // The logger is shared by the whole process; without this reset, later tests would still print
    // into this test's list.
    void TearDown() override { AppLogger::instance().setConsolePrinter({}); }

    void captureLog()
    {
        // The printer holds its own shared pointer, so the list stays valid for as long as the
        // logger keeps the printer.
        AppLogger::instance().setConsolePrinter([lines = logged](const QString& line) { lines->append(line); });
    }

    std::optional<QString> storedText() const { return preferences.getString(storageKey); }

    // The order of these members matters: each one uses those above it, and destruction runs
    // backwards, so the controller goes before its store and timers.
    testing::TemporaryStorageRoot root;
    JsonFilePreferenceStore preferences{root.filePath("preferences.json")};
    const QString storageKey = PreferenceWorkspaceViewPreferencesStore::storageKeyForNamespace(QString());
    PreferenceWorkspaceViewPreferencesStore preferenceStore{preferences, storageKey};
    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    RecordingViewPreferencesStore store{preferenceStore, clock};
    WorkspaceViewStateController controller{store, timers};
    std::shared_ptr<QStringList> logged = std::make_shared<QStringList>();
};

TEST_F(WorkspaceViewStateControllerTest, ABurstOfUpdatesIsWrittenOnceWithTheLastBundle)
{
    const qint64 start = clock.nowMs();
    EXPECT_TRUE(controller.update(selecting("p1")));
    timers.advance(100);
    EXPECT_TRUE(controller.update(selecting("p2")));
    // The second update came at 100 ms and started the delay of 180 ms again. This reaches 279 ms,
    // one short of the write at 280.
    timers.advance(179);
    EXPECT_TRUE(store.writes.empty());

    timers.advance(1);
    ASSERT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(store.writes[0].atMs, start + 280);
    EXPECT_EQ(store.writes[0].bundle, selecting("p2"));
    EXPECT_EQ(preferenceStore.read(), selecting("p2"));
    timers.advance(1000);
    EXPECT_EQ(store.writes.size(), 1u);
    EXPECT_FALSE(controller.hasPendingSave());
}

TEST_F(WorkspaceViewStateControllerTest, AnUnchangedBundleIsNoUpdateAndLeavesTheRunningSaveAlone)
{
    // The controller starts with an empty bundle, so this update changes nothing and starts no
    // save.
    EXPECT_FALSE(controller.update(WorkspaceViewStateBundle{}));
    EXPECT_FALSE(controller.hasLocalUpdate());
    EXPECT_FALSE(controller.hasPendingSave());

    const qint64 start = clock.nowMs();
    controller.update(selecting("p1"));
    timers.advance(100);
    EXPECT_FALSE(controller.update(selecting("p1")));
    // Reaches 180 ms after the first update. Had the equal bundle restarted the delay, the write
    // would only come at 280.
    timers.advance(80);
    ASSERT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(store.writes[0].atMs, start + 180);
}

TEST_F(WorkspaceViewStateControllerTest, RestoreAdoptsTheStoredBundleOnlyBeforeAnyUpdate)
{
    // Written past the recording store, so that the check for no writes further down counts only
    // what the controllers do.
    preferenceStore.write(selecting("stored"));

    EXPECT_TRUE(controller.restore());
    EXPECT_EQ(controller.viewState(), selecting("stored"));
    EXPECT_FALSE(controller.restore());
    EXPECT_FALSE(controller.hasLocalUpdate());

    // A second controller over the same store shows the other order: once a local update is made,
    // the stored bundle no longer replaces it.
    WorkspaceViewStateController updatedFirst{store, timers};
    updatedFirst.update(selecting("local"));
    EXPECT_FALSE(updatedFirst.restore());
    EXPECT_EQ(updatedFirst.viewState(), selecting("local"));
    EXPECT_TRUE(store.writes.empty());
    EXPECT_EQ(preferenceStore.read(), selecting("stored"));
}

TEST_F(WorkspaceViewStateControllerTest, UnusableStoredTextReadsAsAnEmptyBundleSilentlyAndStaysStored)
{
    captureLog();
    // Covers a missing entry, an empty text, broken JSON and valid JSON that is no object. The
    // last one is a JSON string that merely contains braces.
    const std::vector<std::optional<QString>> storedTexts{
        std::nullopt, QString(), "[]", "not json", "5", "null", R"({"selectedProjectId":"p")", R"("{}")",
    };
    for (const auto& text : storedTexts) {
        if (text) {
            preferences.setString(storageKey, *text);
        } else {
            preferences.remove(storageKey);
        }
        EXPECT_EQ(preferenceStore.read(), WorkspaceViewStateBundle{}) << text.value_or("(none)").toStdString();
        EXPECT_FALSE(controller.restore()) << text.value_or("(none)").toStdString();
        // Reading must not repair or remove the text it cannot use.
        EXPECT_EQ(storedText(), text);
    }
    preferences.setInt(storageKey, 3);
    EXPECT_EQ(preferenceStore.read(), WorkspaceViewStateBundle{});
    EXPECT_TRUE(logged->isEmpty()) << logged->join('\n').toStdString();
}

TEST_F(WorkspaceViewStateControllerTest, FlushWritesAtOnceEvenUnchangedAndDropsThePendingSave)
{
    preferences.setString(storageKey, R"({"selectedProjectId":"older"})");
    // No update has been made and nothing restored, so this writes the controller's empty bundle
    // over the older text.
    controller.flush();
    ASSERT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(preferenceStore.read(), WorkspaceViewStateBundle{});
    EXPECT_EQ(*storedText(),
              R"({"selectedProjectId":null,"previousSelectedProjectId":null,"projectStatesByScopeKey":{}})");

    controller.update(selecting("p1"));
    controller.flush();
    controller.flush();
    timers.advance(1000);
    // One write from the first flush and one from each of the two later ones. The delayed save of
    // p1 would have been a fourth.
    ASSERT_EQ(store.writes.size(), 3u);
    EXPECT_EQ(store.writes[2].bundle, selecting("p1"));
}

TEST_F(WorkspaceViewStateControllerTest, DisposeDropsThePendingSave)
{
    controller.update(selecting("p1"));
    // Dispose does not write, so a caller that wants to keep the last changes has to flush first.
    controller.dispose();
    timers.advance(1000);
    EXPECT_TRUE(store.writes.empty());
    EXPECT_FALSE(storedText());
}

TEST_F(WorkspaceViewStateControllerTest, AFailedDelayedSaveIsReportedAndAFailedFlushReachesTheCaller)
{
    captureLog();
    store.failing = true;
    controller.update(selecting("p1"));
    // A delayed save has no caller to throw to, so the error ends up in the log and must not leave
    // the timer.
    EXPECT_NO_THROW(timers.advance(180));
    EXPECT_EQ(logged->filter("unhandled zone error").size(), 1) << logged->join('\n').toStdString();

    EXPECT_THROW(controller.flush(), PreferenceStoreError);
    store.failing = false;
    // The failed attempts did not lose the bundle: it is still in memory, and this flush saves it.
    controller.flush();
    EXPECT_EQ(preferenceStore.read(), selecting("p1"));
}

TEST(PreferenceWorkspaceViewPreferencesStoreTest, KeysANamespaceByItsBase64UrlFormOrDefault)
{
    // Only a wholly blank namespace counts as default; otherwise its spaces are part of the key,
    // so "a" and " a " differ. The UTF-8 bytes are encoded with - and _ in place of + and /, and
    // the = padding stays.
    const std::vector<std::pair<QString, QString>> cases{
        {"", "workspace.viewState.default"},      {"   ", "workspace.viewState.default"},
        {"\t\n ", "workspace.viewState.default"}, {"a", "workspace.viewState.YQ=="},
        {" a ", "workspace.viewState.IGEg"},      {"~~~", "workspace.viewState.fn5-"},
        {"ab?", "workspace.viewState.YWI_"},      {QString::fromUtf8("é"), "workspace.viewState.w6k="},
    };
    for (const auto& [storageNamespace, key] : cases) {
        EXPECT_EQ(PreferenceWorkspaceViewPreferencesStore::storageKeyForNamespace(storageNamespace), key)
            << storageNamespace.toStdString();
    }
}

} // namespace
} // namespace quillory
