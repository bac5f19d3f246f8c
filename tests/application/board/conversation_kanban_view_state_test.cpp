/*
 * Covers the board's saved view state at three levels: the immutable state value, its stored JSON
 * form, and the controller that delays its saves. The store tests write raw text or whole states
 * into a real preferences file under a temporary folder and read them back. Scroll offsets and
 * collapsed groups are kept per layout, a key made of grouping and order mode. The controller
 * tests build on the same fixture, with a manual clock and timers that move only when a test
 * advances them, so save times can be checked to the millisecond.
 */
#include "application/board/conversation_kanban_view_state.h"
#include "application/board/conversation_kanban_view_state_controller.h"
#include "application/board/preference_conversation_kanban_view_preferences_store.h"

#include "core/utils/app_logger.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/preferences/preference_store_error.h"
#include "support/manual_timer_factory.h"
#include "support/temporary_storage_root.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace quillory {
namespace {

using State = ConversationKanbanViewState;
using Json = State::Json;
using Grouping = ConversationKanbanGroupingMode;
using Order = ConversationKanbanOrderMode;

class KanbanViewStateStoreTest : public ::testing::Test {
protected:
    // Puts the text straight under the state's key, bypassing the store's own writer, so malformed
    // input reaches the reader unchanged.
    State readStored(const char* text)
    {
        preferences.setString(Store::viewStateKey, QString::fromUtf8(text));
        return store.read();
    }

    using Store = PreferenceConversationKanbanViewPreferencesStore;
    // Declaration order matters from here on: the preferences file lies under the root and the
    // store refers to the preferences, so each must be built before, and destroyed after, what
    // uses it.
    testing::TemporaryStorageRoot root;
    JsonFilePreferenceStore preferences{root.filePath("preferences.json")};
    Store store{preferences};
};

TEST_F(KanbanViewStateStoreTest, TheDefaultStateIsStoredAsItsFixedObject)
{
    EXPECT_EQ(store.read(), State{});
    store.write(State{});
    // Compared as text, so key order and the presence of empty values are part of the check. A
    // filter for all statuses is written out as the full list.
    EXPECT_EQ(preferences.getString(Store::viewStateKey).value_or(QString()).toStdString(),
              R"({"groupingMode":"status","orderMode":"recentActivity",)"
              R"("statuses":["DRAFT","OPEN","EXECUTING","DONE","REJECTED"],"query":"",)"
              R"("lastSelectedConversationId":null,"horizontalScrollOffsetsByLayout":{},)"
              R"("columnScrollOffsetsByLayout":{},"collapsedGroupIdsByLayout":{}})");
    EXPECT_EQ(store.read(), State{});
}

TEST_F(KanbanViewStateStoreTest, AStateSurvivesItsStoredForm)
{
    // The modes are set before the offsets and groups, because those are filed under the layout
    // that is current at the time of the call, here priority:secondaryGrouping. The spaces around
    // the query and the id must survive as they are.
    const State state = State({
                                  .groupingMode = Grouping::priority,
                                  .orderMode = Order::secondaryGrouping,
                                  .statusFilter = ConversationStatusFilter::selected({"OPEN", "DRAFT"}),
                                  .query = "  alpha ",
                                  .lastSelectedConversationId = " t1 ",
                              })
                            .withCurrentHorizontalScrollOffset(40.5)
                            .withCurrentColumnScrollOffset("priority-5", 12)
                            .withCurrentCollapsedGroupIds("priority-5", {"OPEN", "DONE"});
    store.write(state);
    EXPECT_EQ(store.read(), state);
    // Collapsed group ids are held in sorted order, so OPEN, DONE comes back as DONE, OPEN.
    EXPECT_EQ(store.read().currentCollapsedGroupIds("priority-5"), QStringList({"DONE", "OPEN"}));
}

TEST_F(KanbanViewStateStoreTest, EachStoredKeyFallsBackOnItsOwn)
{
    struct Case {
        const char* stored;
        State expected;
    };
    const auto all = ConversationStatusFilter::all();
    // A bad value costs only its own key. Duplicate and unknown statuses are dropped, while an
    // empty list, or the full list in another order, means all statuses. The order value
    // "priority" is read as secondaryGrouping, but names are case-sensitive, so "PRIORITY" falls
    // back to the default. An id of spaces alone becomes none, though " t1 " keeps its spaces. Of
    // the offsets -5, 0, "x" and 12 only 12 stays, and a layout left without entries disappears.
    const std::vector<Case> cases{
        {R"({"orderMode":"priority","statuses":["DONE","DONE","x"]})",
         State({.orderMode = Order::secondaryGrouping, .statusFilter = ConversationStatusFilter::selected({"DONE"})})},
        {R"({"groupingMode":"priority","orderMode":"secondaryGrouping"})",
         State({.groupingMode = Grouping::priority, .orderMode = Order::secondaryGrouping})},
        {R"({"groupingMode":"PRIORITY","orderMode":3,"statuses":[]})", State{}},
        {R"({"statuses":["REJECTED","DONE","EXECUTING","OPEN","DRAFT"]})", State({.statusFilter = all})},
        {R"({"statuses":5,"query":7})", State{}},
        {R"({"query":"  a  ","lastSelectedConversationId":"   "})", State({.query = "  a  "})},
        {R"({"lastSelectedConversationId":" t1 "})", State({.lastSelectedConversationId = " t1 "})},
        {R"({"horizontalScrollOffsetsByLayout":{"a":-5,"b":0,"c":"x","d":12}})",
         State({.horizontalScrollOffsetsByLayout = {{"d", 12.0}}})},
        {R"({"columnScrollOffsetsByLayout":{"a":{"DONE":0},"b":{"OPEN":3.5},"c":4}})",
         State({.columnScrollOffsetsByLayout = {{"b", {{"OPEN", 3.5}}}}})},
        {R"({"collapsedGroupIdsByLayout":{"a":{"DONE":["b","a","b",1]},"b":{"OPEN":[]},"c":{"x":"y"},"d":[]}})",
         State({.collapsedGroupIdsByLayout = {{"a", {{"DONE", {"a", "b"}}}}}})},
    };
    for (const Case& c : cases) {
        // The stored text is added to a failure message, since the loop would otherwise not show
        // which case failed.
        EXPECT_EQ(readStored(c.stored), c.expected) << c.stored;
    }
}

TEST_F(KanbanViewStateStoreTest, TheOlderLayoutKeysSeedOnlyAMissingOrUnreadableState)
{
    preferences.setString(Store::legacyGroupingKey, "priority");
    preferences.setString(Store::legacySortKey, "priority");
    // The older sort value "priority" also maps to secondaryGrouping.
    const State seeded({.groupingMode = Grouping::priority, .orderMode = Order::secondaryGrouping});
    EXPECT_EQ(store.read(), seeded);
    // Valid JSON that is not an object, such as [] or null, counts as unreadable just like broken
    // text.
    for (const char* unreadable : {"", "[]", "not json", "null", R"({"query":)"}) {
        EXPECT_EQ(readStored(unreadable), seeded) << unreadable;
    }
    // Any readable object wins over the older keys as a whole: grouping and order are absent here,
    // yet they take their defaults and not "priority".
    EXPECT_EQ(readStored(R"({"query":"x"})"), State({.query = "x"}));

    store.write(State{});
    // Writing the new state leaves the older keys untouched.
    EXPECT_EQ(preferences.getString(Store::legacyGroupingKey), QStringLiteral("priority"));
}

TEST(KanbanViewStateTest, PerLayoutEntriesChangeOnlyTheCurrentLayout)
{
    const State status = State{}.withCurrentHorizontalScrollOffset(30).withCurrentColumnScrollOffset("DONE", 8);
    // Switching the grouping makes priority:recentActivity the current layout, so 50 is stored
    // beside the 30 of status:recentActivity, which is found again on switching back.
    const State priority = status.withGroupingMode(Grouping::priority).withCurrentHorizontalScrollOffset(50);
    EXPECT_EQ(priority.currentHorizontalScrollOffset(), 50);
    EXPECT_EQ(priority.withGroupingMode(Grouping::status).currentHorizontalScrollOffset(), 30);

    // An offset that is not positive removes the current layout's entry instead of storing it,
    // leaving just the 30.
    const State removed = priority.withCurrentHorizontalScrollOffset(-3);
    EXPECT_EQ(removed.fields().horizontalScrollOffsetsByLayout,
              (std::map<QString, double>{{"status:recentActivity", 30}}));
    // NaN is handled like 0 and removes the entry. Since NaN never equals itself, keeping it could
    // make a state differ from its own copy.
    EXPECT_EQ(status.withCurrentColumnScrollOffset("DONE", std::numeric_limits<double>::quiet_NaN()),
              status.withCurrentColumnScrollOffset("DONE", 0));
    EXPECT_TRUE(status.withCurrentColumnScrollOffset("DONE", 0).fields().columnScrollOffsetsByLayout.empty());

    const State collapsed = State{}.withCurrentCollapsedGroupIds("DONE", {"2026-03-07"});
    // An empty list removes the column and then the emptied layout, so the state equals one that
    // was never collapsed.
    EXPECT_EQ(collapsed.withCurrentCollapsedGroupIds("DONE", {}), State{});
    EXPECT_EQ(State::layoutKeyFor(Grouping::priority, Order::secondaryGrouping), "priority:secondaryGrouping");
}

// The real store, with every write recorded with its time; it can be made to fail.
class RecordingStore final : public ConversationKanbanViewPreferencesStore {
public:
    struct Write {
        qint64 atMs;
        State state;
    };

    // Keeps references only, so the inner store and the clock must outlive this object.
    RecordingStore(ConversationKanbanViewPreferencesStore& inner, const testing::ManualClock& clock)
        : inner_(inner)
        , clock_(clock)
    {
    }

    State read() override { return inner_.read(); }
    void write(const State& state) override
    {
        // Thrown before anything is recorded or passed on, so a failed write shows up neither in
        // the list nor in the preferences.
        if (failing) {
            throw PreferenceStoreError(QStringLiteral("The preferences could not be saved."));
        }
        writes.push_back({clock_.nowMs(), state});
        inner_.write(state);
    }

    bool failing = false;
    std::vector<Write> writes;

private:
    ConversationKanbanViewPreferencesStore& inner_;
    const testing::ManualClock& clock_;
};

class KanbanViewStateControllerTest : public KanbanViewStateStoreTest {
protected:
    // The logger is shared by the whole process, so a printer left set would go on receiving lines
    // from later tests.
    void TearDown() override { AppLogger::instance().setConsolePrinter({}); }

    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    RecordingStore recording{store, clock};
    ConversationKanbanViewStateController controller{recording, timers};
};

TEST_F(KanbanViewStateControllerTest, TwoChangesCloseTogetherAreOneWriteOfTheLatterAfterTheDelay)
{
    const qint64 start = clock.nowMs();
    // An update to an equal state reports no change and schedules no save.
    EXPECT_FALSE(controller.update(State{}));
    EXPECT_FALSE(controller.hasPendingSave());
    EXPECT_TRUE(controller.update(State{}.withQuery("a")));
    timers.advance(100);
    EXPECT_TRUE(controller.update(State{}.withQuery("al")));
    // The second change restarts the 180 ms delay. It came at 100, so nothing is written at 279
    // and the one write falls at 280.
    timers.advance(179);
    EXPECT_TRUE(recording.writes.empty());
    timers.advance(1);
    ASSERT_EQ(recording.writes.size(), 1u);
    EXPECT_EQ(recording.writes[0].atMs, start + 280);
    EXPECT_EQ(recording.writes[0].state.query(), "al");
    timers.advance(1000);
    EXPECT_EQ(recording.writes.size(), 1u);
}

TEST_F(KanbanViewStateControllerTest, RestoreAdoptsTheStoredStateOnlyBeforeAnyChange)
{
    store.write(State{}.withQuery("stored"));
    EXPECT_TRUE(controller.restore());
    EXPECT_EQ(controller.viewState().query(), "stored");
    // The stored state is adopted once; a second restore reports false.
    EXPECT_FALSE(controller.restore());

    ConversationKanbanViewStateController changedFirst{recording, timers};
    changedFirst.update(State{}.withQuery("mine"));
    EXPECT_FALSE(changedFirst.restore());
    EXPECT_EQ(changedFirst.viewState().query(), "mine");
}

TEST_F(KanbanViewStateControllerTest, FlushKeepsThePendingSaveAndDisposeDropsIt)
{
    controller.update(State{}.withQuery("kept"));
    controller.flushBestEffort();
    ASSERT_EQ(recording.writes.size(), 1u);
    // The flush also ends the pending timer: running time on brings no second write.
    timers.advance(1000);
    EXPECT_EQ(recording.writes.size(), 1u);
    EXPECT_EQ(store.read().query(), "kept");

    controller.update(State{}.withQuery("lost"));
    // Disposing cancels the scheduled save, so "lost" never reaches the store and "kept" remains.
    controller.dispose();
    timers.advance(1000);
    EXPECT_EQ(store.read().query(), "kept");
}

TEST_F(KanbanViewStateControllerTest, AFailedWriteIsAWarningAndTheStateStaysForTheNextWrite)
{
    // Shared ownership, because the printer holds on to the list until TearDown, after this
    // function's locals are gone.
    auto logged = std::make_shared<QStringList>();
    AppLogger::instance().setConsolePrinter([logged](const QString& line) { logged->append(line); });
    recording.failing = true;
    controller.update(State{}.withQuery("a"));
    EXPECT_NO_THROW(timers.advance(180));
    // The failed timed save left the state pending, so this call tries again and logs the second
    // warning. Only flush, below, passes the error to its caller.
    EXPECT_NO_THROW(controller.flushBestEffort());
    EXPECT_EQ(logged->filter("board view state could not be saved").size(), 2) << logged->join('\n').toStdString();
    EXPECT_EQ(logged->filter("WARN").size(), 2) << logged->join('\n').toStdString();
    EXPECT_THROW(controller.flush(), PreferenceStoreError);

    recording.failing = false;
    // No update has happened since the failures, so this write proves that the state was kept.
    controller.flushBestEffort();
    EXPECT_EQ(store.read().query(), "a");
}

} // namespace
} // namespace quillory
