/*
 * Runs the notepad's tab controller against a real preferences file and checks both its state and
 * the JSON it leaves behind. The controller writes through a recording store, while the fixture
 * plants and reads records directly in the preferences, so the recorded writes are the
 * controller's own. Changes to the list of tabs are written at once; a mere switch of the active
 * tab is written after a delay on the manual clock, by a flush, or when the controller is
 * destroyed. Stored state enters through restore, which a test calls after planting its record.
 */
#include "application/notepad/notepad_mode_controller.h"

#include "application/notepad/notepad_editor_session.h"
#include "application/notepad/preference_notepad_mode_preferences_store.h"
#include "application/services/editor/composer_text_controller.h"
#include "core/utils/app_logger.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/preferences/preference_store_error.h"
#include "support/manual_timer_factory.h"
#include "support/temporary_storage_root.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <vector>

namespace quillory {
namespace {

// The real store, with each write of the tabs recorded with the time it happened; it can be made
// to fail.
class RecordingNotepadStore final : public NotepadModePreferencesStore {
public:
    RecordingNotepadStore(NotepadModePreferencesStore& inner, const testing::ManualClock& clock)
        : inner_(inner)
        , clock_(clock)
    {
    }

    std::optional<NotepadOpenTabsPreferences> readOpenTabs() override { return inner_.readOpenTabs(); }
    // Throws before anything is recorded or passed on, so a failed write adds no time to the list
    // and leaves the old record in place.
    void writeOpenTabs(const NotepadOpenTabsPreferences& tabs) override
    {
        if (failing) {
            throw PreferenceStoreError(QStringLiteral("The preferences could not be saved."));
        }
        // Manual clock time, so a test can compare a write with an exact millisecond.
        tabWritesAtMs.push_back(clock_.nowMs());
        inner_.writeOpenTabs(tabs);
    }
    std::optional<NotepadTaskBarPlacement> readTaskBarPlacement() override { return inner_.readTaskBarPlacement(); }
    // Can fail like the tabs, but is not recorded: the list of times counts tab writes alone.
    void writeTaskBarPlacement(NotepadTaskBarPlacement placement) override
    {
        if (failing) {
            throw PreferenceStoreError(QStringLiteral("The preferences could not be saved."));
        }
        inner_.writeTaskBarPlacement(placement);
    }

    bool failing = false;
    std::vector<qint64> tabWritesAtMs;

private:
    // Borrowed, like the clock, so the fixture declares both before this store.
    NotepadModePreferencesStore& inner_;
    const testing::ManualClock& clock_;
};

// Members build on those above them: the file lies in the temporary root, the preference store
// needs the key, the timers need the clock, and the recording store wraps the preference store.
// Keep this order when adding one. The controllers are locals of the tests, so their last write is
// done before the stores go away.
class NotepadModeControllerTest : public ::testing::Test {
protected:
    // The logger is shared by the whole process; without the reset, a printer set by one test
    // would go on collecting lines in the next.
    void TearDown() override { AppLogger::instance().setConsolePrinter({}); }

    // Goes around the recording store to the raw string, so a test sees the exact JSON.
    std::optional<QString> storedTabs() const { return preferences.getString(key); }
    // Plants a record without adding to tabWritesAtMs.
    void storeTabs(const QString& json) { preferences.setString(key, json); }

    std::unique_ptr<NotepadModeController> makeController()
    {
        return std::make_unique<NotepadModeController>(store, timers);
    }

    testing::TemporaryStorageRoot root;
    JsonFilePreferenceStore preferences{root.filePath("preferences.json")};
    const QString key = PreferenceNotepadModePreferencesStore::openTabsStorageKeyForNamespace(QString());
    PreferenceNotepadModePreferencesStore preferenceStore{preferences, key};
    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    RecordingNotepadStore store{preferenceStore, clock};
};

TEST_F(NotepadModeControllerTest, OpenTabsKeyEndsInDefaultForABlankNamespaceAndInBase64UrlOtherwise)
{
    EXPECT_EQ(key, "workspace.notepad.openTabs.default");
    // Blank means empty after trimming: spaces and a tab give the same key as no namespace.
    EXPECT_EQ(PreferenceNotepadModePreferencesStore::openTabsStorageKeyForNamespace(" \t "),
              "workspace.notepad.openTabs.default");
    // The hex escape spells a second question mark; written plainly, the three characters form a
    // trigraph, which compilers with trigraphs enabled turn into a brace. The bytes 3F 3F 3E split
    // into 15, 51, 60 and 62, giving P, z, 8 and a last character that is "-" in the URL alphabet
    // but "+" in plain Base64.
    EXPECT_EQ(PreferenceNotepadModePreferencesStore::openTabsStorageKeyForNamespace(QStringLiteral("?\x3f>")),
              "workspace.notepad.openTabs.Pz8-");
}

// Both calls add a tab, so both are written and announced at once and nothing is left pending. Ids
// are trimmed: " b " is stored as "b".
TEST_F(NotepadModeControllerTest, OpeningTabsWritesTheRecordAtOnceInItsStoredForm)
{
    auto controller = makeController();
    QSignalSpy changed(controller.get(), &NotepadModeController::changed);
    controller->openConversation("a");
    controller->openConversation(" b ");

    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(storedTabs(), R"({"conversationIds":["a","b"],"activeConversationId":"b"})");
    EXPECT_EQ(store.tabWritesAtMs.size(), 2u);
    EXPECT_FALSE(controller->hasPendingSave());
}

// Counted from start, the switch to a at 0 begins a wait of 200 ms and the switch to b at 150
// begins it anew. Nothing is written by 349, and the one write comes at 350, even though b is the
// active tab the file already holds. Switches do not emit changed.
TEST_F(NotepadModeControllerTest, SwitchingBetweenOpenTabsWritesOnce200MsAfterTheLastSwitch)
{
    auto controller = makeController();
    controller->openConversation("a");
    controller->openConversation("b");
    QSignalSpy changed(controller.get(), &NotepadModeController::changed);
    const qint64 start = clock.nowMs();
    store.tabWritesAtMs.clear();

    controller->openConversation("b"); // already active: nothing at all
    EXPECT_FALSE(controller->hasPendingSave());
    controller->openConversation("a");
    timers.advance(150);
    controller->openConversation("b");
    timers.advance(199);
    EXPECT_TRUE(store.tabWritesAtMs.empty());
    EXPECT_EQ(changed.size(), 0);
    timers.advance(1);
    ASSERT_EQ(store.tabWritesAtMs.size(), 1u);
    EXPECT_EQ(store.tabWritesAtMs[0], start + 350);
    EXPECT_EQ(storedTabs(), R"({"conversationIds":["a","b"],"activeConversationId":"b"})");
}

TEST_F(NotepadModeControllerTest, APendingSwitchIsWrittenByFlushAndByDisposeAndDroppedByNothing)
{
    auto controller = makeController();
    controller->openConversation("a");
    controller->openConversation("b");
    controller->openConversation("a");
    // Two opened tabs and this flush make three writes. The 1000 ms that pass afterwards add none,
    // so a flush also ends the pending wait.
    controller->flushOpenTabs();
    EXPECT_EQ(storedTabs(), R"({"conversationIds":["a","b"],"activeConversationId":"a"})");
    timers.advance(1000);
    EXPECT_EQ(store.tabWritesAtMs.size(), 3u);

    controller->openConversation("b");
    controller.reset(); // the workspace going away (quit) writes what is pending
    EXPECT_EQ(storedTabs(), R"({"conversationIds":["a","b"],"activeConversationId":"b"})");
}

TEST_F(NotepadModeControllerTest, RestoreNormalisesStoredRecords)
{
    struct Case {
        const char* stored;
        QStringList tabs;
        std::optional<QString> active;
        // False when the record is rejected as a whole; an empty list of tabs still counts as
        // history.
        bool history;
    };
    // The first four records are accepted, with repairs: ids are trimmed, duplicates, blanks and
    // non-strings are left out, and an active id that is null or not among the tabs gives way to
    // the last tab. A missing list, an active id of the wrong type, or anything but an object
    // rejects the whole record.
    const std::vector<Case> cases = {
        {R"({"conversationIds":[" a ","a","","b"],"activeConversationId":"c"})", {"a", "b"}, "b", true},
        {R"({"conversationIds":["a","b"],"activeConversationId":" a "})", {"a", "b"}, "a", true},
        {R"({"conversationIds":[1,"a"],"activeConversationId":null})", {"a"}, "a", true},
        {R"({"conversationIds":[],"activeConversationId":null})", {}, std::nullopt, true},
        {R"({"conversationIds":["a"],"activeConversationId":3})", {}, std::nullopt, false},
        {R"({"activeConversationId":"a"})", {}, std::nullopt, false},
        {R"(["a"])", {}, std::nullopt, false},
        {"not json", {}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        storeTabs(QString::fromUtf8(c.stored));
        // A new controller for each record, since restore takes effect once per controller.
        auto controller = makeController();
        controller->restore();
        EXPECT_EQ(controller->state().openConversationIds, c.tabs);
        EXPECT_EQ(controller->state().activeConversationId, c.active);
        EXPECT_EQ(controller->hasTabHistory(), c.history);
        // Restoring a repaired record does not write the repair back.
        EXPECT_TRUE(store.tabWritesAtMs.empty());
    }
}

TEST_F(NotepadModeControllerTest, AStoredListBeyondTheLimitRestoresItsNewestTabsAndKeepsTheActiveOne)
{
    constexpr int limit = NotepadModeController::kMaxOpenTabs;
    // Owned by the printer too, which stays installed until TearDown, when the locals of this test
    // are already gone.
    auto lines = std::make_shared<QStringList>();
    AppLogger::instance().setConsolePrinter([lines](const QString& line) { lines->append(line); });
    QStringList ids;
    for (int index = 0; index < 5000; ++index) {
        ids << QStringLiteral("t%1").arg(index);
    }
    // The quotes around the first placeholder open the first id and close the last; the separator
    // supplies those in between.
    const auto stored = [&ids](const QString& active) {
        return QStringLiteral(R"({"conversationIds":["%1"],"activeConversationId":"%2"})")
            .arg(ids.join(QStringLiteral("\",\"")), active);
    };
    struct Case {
        QString active;
        QStringList expected;
    };
    // Dropping 4,900 of 5,000 leaves 100. For t4999 these are t4900 to t4999; for t7 they are t7
    // and the 99 from t4901 on, so the total stays at the limit.
    const std::vector<Case> cases = {
        // The newest tabs, in their order.
        {"t4999", ids.mid(5000 - limit)},
        // An old active tab stays, first, and one more of the oldest goes.
        {"t7", QStringList{"t7"} + ids.mid(5000 - limit + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active.toStdString());
        // Cleared for each case, so the one line expected below belongs to this restore.
        lines->clear();
        storeTabs(stored(c.active));
        auto controller = makeController();
        controller->restore();
        EXPECT_EQ(controller->state().openConversationIds, c.expected);
        EXPECT_EQ(controller->state().activeConversationId, c.active);
        ASSERT_EQ(lines->size(), 1);
        EXPECT_TRUE(lines->at(0).contains("left the oldest out") && lines->at(0).contains("\"dropped\":4900"))
            << lines->at(0).toStdString();
        EXPECT_TRUE(store.tabWritesAtMs.empty());
    }
}

TEST_F(NotepadModeControllerTest, OpeningOrCreatingBeyondTheLimitClosesTheOldestTabAndItsSession)
{
    constexpr int limit = NotepadModeController::kMaxOpenTabs;
    auto controller = makeController();
    // Fills the tabs exactly to the limit, t0 to t99, so nothing has to be closed yet.
    for (int index = 0; index < limit; ++index) {
        controller->openConversation(QStringLiteral("t%1").arg(index));
    }
    controller->markConversationCreated("t0");
    const ComposerTextController composer;
    // Having a session does not protect a tab: t1 is still closed as the oldest, and its session
    // goes with it.
    controller->ensureEditorSession("t1", std::nullopt, composer);
    controller->openConversation("t50");
    auto lines = std::make_shared<QStringList>();
    AppLogger::instance().setConsolePrinter([lines](const QString& line) { lines->append(line); });

    // t0 was created last: it is the newest tab now, so t1 is the oldest.
    controller->openConversation("new");
    QStringList open = controller->state().openConversationIds;
    EXPECT_EQ(open.size(), limit);
    EXPECT_FALSE(open.contains("t1"));
    EXPECT_EQ(open.first(), "t2");
    EXPECT_EQ(open.last(), "new");
    EXPECT_EQ(controller->editorSessionFor("t1"), nullptr);
    EXPECT_EQ(controller->state().activeConversationId, "new");
    ASSERT_EQ(lines->size(), 1);
    EXPECT_TRUE(lines->at(0).contains("closed its oldest tabs")) << lines->at(0).toStdString();

    controller->markConversationCreated("created");
    open = controller->state().openConversationIds;
    EXPECT_EQ(open.size(), limit);
    EXPECT_EQ(open.first(), "t3");
    // Newest first, the opposite of the tabs, where the newest stands last.
    EXPECT_EQ(controller->state().recentlyCreatedConversationIds, (QStringList{"created", "t0"}));
    EXPECT_TRUE(storedTabs()->contains(R"("activeConversationId":"created")"));
    // Searched with its quotes, or t20 to t29 would match as well.
    EXPECT_FALSE(storedTabs()->contains(R"("t2")"));
}

TEST_F(NotepadModeControllerTest, ChangesMadeBeforeRestoreWinOverTheStoredOnesAndRestoreRunsOnce)
{
    storeTabs(R"({"conversationIds":["x","y"],"activeConversationId":"x"})");
    preferences.setString(PreferenceNotepadModePreferencesStore::kTaskBarPlacementKey, "left");

    auto local = makeController();
    local->openConversation("a");
    local->setTaskBarPlacement(NotepadTaskBarPlacement::top); // same as the default: not a change
    local->restore();
    EXPECT_EQ(local->state().openConversationIds, QStringList{"a"});
    EXPECT_EQ(local->state().taskBarPlacement, NotepadTaskBarPlacement::left);

    // The first controller has written its own tab a over the record, so x and y are planted
    // again.
    storeTabs(R"({"conversationIds":["x","y"],"activeConversationId":"x"})");
    preferences.setString(PreferenceNotepadModePreferencesStore::kTaskBarPlacementKey, "top");
    auto placed = makeController();
    placed->setTaskBarPlacement(NotepadTaskBarPlacement::left);
    placed->restore();
    EXPECT_EQ(placed->state().taskBarPlacement, NotepadTaskBarPlacement::left);
    // Tabs and placement are guarded separately: changing the placement does not keep the stored
    // tabs out.
    EXPECT_EQ(placed->state().openConversationIds, (QStringList{"x", "y"}));
    EXPECT_TRUE(placed->hasTabHistory());

    storeTabs(R"({"conversationIds":["z"],"activeConversationId":"z"})");
    placed->restore();
    EXPECT_EQ(placed->state().openConversationIds, (QStringList{"x", "y"}));
}

TEST_F(NotepadModeControllerTest, EnteringWithoutHistoryOpensTheSelectedTaskOnly)
{
    auto fresh = makeController();
    fresh->restore();
    // Without a record there is no history, so the task selected on entry becomes the first tab.
    fresh->prepareForEntry(QString("t1"));
    EXPECT_EQ(fresh->state().openConversationIds, QStringList{"t1"});
    EXPECT_EQ(fresh->preferredConversationIdForEntry(), "t1");

    // An empty list counts as history, so entry leaves it empty. Planting it also replaces the
    // record written when t1 was opened.
    storeTabs(R"({"conversationIds":[],"activeConversationId":null})");
    auto remembered = makeController();
    remembered->restore();
    remembered->prepareForEntry(QString("t1"));
    EXPECT_TRUE(remembered->state().openConversationIds.isEmpty());
    EXPECT_EQ(remembered->preferredConversationIdForEntry(), std::nullopt);
}

TEST_F(NotepadModeControllerTest, ClosingCreatingAndRetainingKeepTheTabsConsistent)
{
    auto controller = makeController();
    for (const char* id : {"a", "b", "c"}) {
        controller->openConversation(id);
    }
    ComposerTextController composer;
    composer.setValue(TextEditingValue::withCaret("text of b", 3));
    controller->ensureEditorSession("b", QString("p1"), composer);
    QSignalSpy changed(controller.get(), &NotepadModeController::changed);

    // A blank id and one that is not open change nothing, so neither a signal nor a fourth write
    // follows.
    controller->closeConversations({"  ", "zzz"});
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(store.tabWritesAtMs.size(), 3u);

    controller->closeConversation(" c ");
    // Closing the active tab leaves none active; no neighbour takes over here. For entry the last
    // remaining tab, b, is preferred.
    EXPECT_EQ(controller->state().activeConversationId, std::nullopt);
    EXPECT_EQ(controller->preferredConversationIdForEntry(), "b");

    // Marking an open tab as created moves it to the end and makes it active, instead of adding it
    // twice.
    controller->markConversationCreated("a");
    EXPECT_EQ(controller->state().openConversationIds, (QStringList{"b", "a"}));
    EXPECT_EQ(controller->state().activeConversationId, "a");
    controller->markConversationCreated("n");
    EXPECT_EQ(controller->state().recentlyCreatedConversationIds, (QStringList{"n", "a"}));

    // n is open, active and listed as created. Leaving it out removes it from all three, and a,
    // the last tab left, becomes active.
    controller->retainOpenConversations({"b", "a"});
    EXPECT_EQ(controller->state().openConversationIds, (QStringList{"b", "a"}));
    EXPECT_EQ(controller->state().activeConversationId, "a");
    EXPECT_EQ(controller->state().recentlyCreatedConversationIds, QStringList{"a"});
    ASSERT_NE(controller->editorSessionFor("b"), nullptr);

    // A session lasts as long as its tab: b's was kept by the call above and goes with this one.
    controller->retainOpenConversations({"a"});
    EXPECT_EQ(controller->editorSessionFor("b"), nullptr);
    EXPECT_EQ(storedTabs(), R"({"conversationIds":["a"],"activeConversationId":"a"})");
}

TEST_F(NotepadModeControllerTest, RecentlyCreatedTasksLeadAListOnceEach)
{
    auto controller = makeController();
    controller->markConversationCreated("x");
    controller->markConversationCreated("y");
    struct Item {
        QString id;
        // Tells two items with the same id apart.
        int tag;
    };
    const QList<Item> items = {{"a", 1}, {"x", 2}, {"b", 3}, {"y", 4}, {"x", 5}};
    // The newest created leads, so y comes before x. x occurs twice, with tags 2 and 5, and the
    // later one is kept. The result is y 4, x 5, then a 1 and b 3 in their old order.
    const QList<Item> ordered = controller->putRecentlyCreatedFirst(items, [](const Item& item) { return item.id; });
    QList<int> tags;
    for (const Item& item : ordered) {
        tags.append(item.tag);
    }
    EXPECT_EQ(tags, (QList<int>{4, 5, 1, 3}));
}

TEST_F(NotepadModeControllerTest, GroupsFilterAndPlacementNotifyOnlyOnChange)
{
    auto controller = makeController();
    QSignalSpy changed(controller.get(), &NotepadModeController::changed);
    // Four calls that change nothing: a blank group id, a group that is not collapsed, the filter
    // already set, and the default placement.
    controller->toggleProjectGroup("  ");
    controller->expandProjectGroup("p");
    controller->setStatusFilter(controller->statusFilter());
    controller->setTaskBarPlacement(NotepadTaskBarPlacement::top);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(controller->statusFilter().statuses(), (QStringList{"DRAFT", "OPEN", "EXECUTING"}));

    controller->toggleProjectGroup("p");
    EXPECT_TRUE(controller->isProjectGroupCollapsed("p"));
    controller->expandProjectGroup(" p ");
    EXPECT_FALSE(controller->isProjectGroupCollapsed("p"));
    controller->toggleTaskBarPlacement();
    // One signal each for collapsing p, expanding it again by an id that needs trimming, and
    // moving the bar.
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(preferences.getString(PreferenceNotepadModePreferencesStore::kTaskBarPlacementKey), "left");
}

TEST_F(NotepadModeControllerTest, FailedWritesAreLoggedAsWarningsAndTheStateStands)
{
    auto lines = std::make_shared<QStringList>();
    AppLogger::instance().setConsolePrinter([lines](const QString& line) { lines->append(line); });
    auto controller = makeController();
    // The store now throws on both writes. The error does not reach the caller: each failure
    // becomes one log line and the new state stays in memory.
    store.failing = true;
    controller->openConversation("a");
    controller->toggleTaskBarPlacement();
    EXPECT_EQ(controller->state().openConversationIds, QStringList{"a"});
    EXPECT_EQ(controller->state().taskBarPlacement, NotepadTaskBarPlacement::left);
    ASSERT_EQ(lines->size(), 2);
    EXPECT_TRUE(lines->at(0).contains("[WARN]") && lines->at(0).contains("notepad open tabs could not be saved"))
        << lines->at(0).toStdString();
    EXPECT_TRUE(lines->at(1).contains("notepad task bar placement could not be saved"));

    store.failing = false;
    // A write carries the whole list, so the next one that succeeds saves a as well.
    controller->openConversation("b");
    EXPECT_EQ(storedTabs(), R"({"conversationIds":["a","b"],"activeConversationId":"b"})");
}

TEST_F(NotepadModeControllerTest, AnEditorSessionIsKeptPerTaskAndUpdatedInPlace)
{
    auto controller = makeController();
    ComposerTextController composer;
    composer.setValue(TextEditingValue::withCaret("ab", 1));
    NotepadEditorSession& first = controller->ensureEditorSession("t", QString("p1"), composer);
    QSignalSpy valueChanged(&first.composerController(), &ComposerTextController::changed);
    // Only the dialog differs, so its id is replaced without a change signal from the session's
    // text.
    NotepadEditorSession& again = controller->ensureEditorSession("t", QString("p2"), composer);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(again.dialogId(), "p2");
    EXPECT_EQ(valueChanged.size(), 0);
    // Typing in the composer reaches the session as the composer's text, shared, not copied.
    composer.replaceText(2, 0, "c", TextSelection::collapsed(3));
    controller->ensureEditorSession("t", QString("p2"), composer);
    EXPECT_EQ(valueChanged.size(), 1);
    EXPECT_TRUE(first.composerController().editedText().isSameCopyAs(composer.editedText()));
    EXPECT_EQ(first.composerController().text(), "abc");
}

} // namespace
} // namespace quillory
