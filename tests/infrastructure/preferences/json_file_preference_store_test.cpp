/*
 * Checks the preference store that keeps its values in one JSON file, both when each change is
 * written at once and when writes run in the background. Most tests change values through one
 * store and then open a second on the same path, so that what they see comes from the disk and not
 * from memory. Others put prepared or damaged content in place first and look at what the store
 * makes of it, including the copy it keeps aside and the warnings it logs. Each test has a
 * temporary root of its own.
 */
#include "infrastructure/preferences/json_file_preference_store.h"

#include "infrastructure/preferences/preference_store_error.h"
#include "support/recording_app_log_sink.h"
#include "support/temporary_storage_root.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace quillory {
namespace {

class JsonFilePreferenceStoreTest : public ::testing::Test {
protected:
    QString path() const { return root.filePath(QStringLiteral("support/preferences.json")); }
    QByteArray fileBytes() const { return root.readFile(QStringLiteral("support/preferences.json")); }
    // What `logger` logs from now on, its own start-up entry left out.
    static std::shared_ptr<std::vector<AppLogEntry>> recordedEntriesOf(AppLogger& logger)
    {
        // The sink is attached and the logger initialized before the list is cleared, so the
        // counts in the tests start at zero. The sink keeps filling the returned list afterwards.
        auto entries = testing::RecordingAppLogSink::attachTo(logger);
        QCoro::waitFor(logger.initialize());
        entries->clear();
        return entries;
    }

    testing::TemporaryStorageRoot root;
};

TEST_F(JsonFilePreferenceStoreTest, TypedValuesSurviveReopeningAndKeepTheirJsonTypes)
{
    {
        JsonFilePreferenceStore store(path());
        store.setBool("flag", true);
        // 2^53 + 1 would change to 9007199254740992 if integers were stored by way of a double.
        store.setInt("count", 9007199254740993LL);
        store.setDouble("ratio", 2.0);
        store.setString("name", QString::fromUtf8("Grüße \"quoted\""));
        store.setStringList("tabs", {"a", "", "ç"});
    }
    JsonFilePreferenceStore reopened(path());
    EXPECT_EQ(reopened.getBool("flag"), true);
    EXPECT_EQ(reopened.getInt("count"), 9007199254740993LL);
    EXPECT_EQ(reopened.getDouble("ratio"), 2.0);
    EXPECT_EQ(reopened.getString("name"), QString::fromUtf8("Grüße \"quoted\""));
    EXPECT_EQ(reopened.getStringList("tabs"), QStringList({"a", "", "ç"}));
    // The keys come back in the order in which they were first set, not sorted.
    EXPECT_EQ(reopened.keys(), QStringList({"flag", "count", "ratio", "name", "tabs"}));

    // The file itself is inspected because the getters would hide a lost type: getDouble also
    // accepts an integer, so a ratio written as 2 would still read as 2.0.
    const auto json = nlohmann::ordered_json::parse(fileBytes().toStdString());
    EXPECT_TRUE(json.at("ratio").is_number_float());
    EXPECT_TRUE(json.at("count").is_number_integer());
}

TEST_F(JsonFilePreferenceStoreTest, ValuesOfAnotherTypeReadAsAbsent)
{
    root.writeFile("support/preferences.json",
                   R"({"text":"true","number":1,"real":1.5,"list":["a",2],"flag":false,"nothing":null})");
    JsonFilePreferenceStore store(path());

    // No value is converted from text or from a boolean. The one widening allowed is an integer
    // read as a double; 1.5 does not read as an integer.
    EXPECT_EQ(store.getBool("text"), std::nullopt);
    EXPECT_EQ(store.getString("number"), std::nullopt);
    EXPECT_EQ(store.getInt("real"), std::nullopt);
    EXPECT_EQ(store.getDouble("number"), 1.0);
    // A single element that is not a string makes the whole list absent; the "a" is not returned
    // on its own.
    EXPECT_EQ(store.getStringList("list"), std::nullopt);
    EXPECT_EQ(store.getInt("flag"), std::nullopt);
    EXPECT_EQ(store.getString("nothing"), std::nullopt);
    // A key holding null exists, although its value reads as absent, so containsKey and a getter
    // can disagree.
    EXPECT_TRUE(store.containsKey("nothing"));
    EXPECT_EQ(store.getString("missing"), std::nullopt);
}

TEST_F(JsonFilePreferenceStoreTest, UnreadableFileCountsAsEmptyAndIsReplacedByTheFirstWrite)
{
    // In turn: broken syntax, valid JSON that is not an object, bytes that are not valid UTF-8,
    // and an empty file.
    for (const QByteArray& content :
         {QByteArray("{not json"), QByteArray("[1,2]"), QByteArray("\xff\xfe"), QByteArray()}) {
        root.writeFile("support/preferences.json", content);
        JsonFilePreferenceStore store(path());
        EXPECT_TRUE(store.keys().isEmpty()) << content.toStdString();

        store.setString("key", "value");
        // A list holding one pair with a text first becomes an object in the JSON library, so this
        // expects {"key":"value"} and nothing left over from the old content.
        EXPECT_EQ(nlohmann::ordered_json::parse(fileBytes().toStdString()), nlohmann::ordered_json({{"key", "value"}}));
    }
}

TEST_F(JsonFilePreferenceStoreTest, AFileThatCannotBeParsedIsKeptAsideWithAWarning)
{
    AppLogger logger;
    const auto entries = recordedEntriesOf(logger);
    // A copy from an earlier incident is already there, so the store has to replace it and not
    // fail on the existing name.
    root.writeFile("support/preferences.json.corrupt", "an older damaged file");
    const QByteArray damaged("{\"theme\": \"dark\", \"wallpaper\": ");
    root.writeFile("support/preferences.json", damaged);

    // Opening the store is enough to move the damaged file; no read or write is needed. Afterwards
    // nothing exists at the original path until the first write.
    JsonFilePreferenceStore store(path(), &logger);

    EXPECT_TRUE(store.keys().isEmpty());
    EXPECT_EQ(root.readFile("support/preferences.json.corrupt"), damaged) << "the newest damaged file wins";
    EXPECT_FALSE(QFileInfo::exists(path()));
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().level, AppLogLevel::warning);
    EXPECT_EQ(entries->front().category, "preferences");
    EXPECT_EQ(entries->front().details.value("keptAs", ""), (path() + ".corrupt").toStdString());

    // A readable file is never moved.
    store.setString("theme", "light");
    JsonFilePreferenceStore reopened(path(), &logger);
    EXPECT_EQ(reopened.getString("theme"), "light");
    // The one entry is still the earlier warning; reopening the readable file added none.
    EXPECT_EQ(entries->size(), 1u);
}

// Nesting and size are checked before anything is built: a file nested millions deep used to
// parse and then overflow the stack at the first write, which copies the values.
TEST_F(JsonFilePreferenceStoreTest, AFileNestedTooDeepOrTooLargeIsKeptAsideLikeADamagedOne)
{
    // The outer object counts as one level, so depth - 1 arrays go inside it: nested(2) is an
    // object holding one empty array, and nested(32) is an object around 31 arrays.
    const auto nested = [](int depth) {
        return "{\"workspace.viewState\":" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + "}";
    };
    // The limit of 32 levels is tried from both sides, with 32 and 33. In the last case the text
    // alone fills 4 MiB, so the 12 bytes of key, quotes and braces around it push the file over.
    const struct {
        const char* name;
        QByteArray content;
        bool keptAside;
    } cases[] = {
        {"nested 2,000,000 deep", nested(2'000'000), true},
        {"one level past the limit", nested(33), true},
        {"at the limit", nested(32), false},
        {"larger than 4 MiB", "{\"notes\":\"" + QByteArray(4 * 1024 * 1024, 'x') + "\"}", true},
    };
    for (const auto& testCase : cases) {
        AppLogger logger;
        const auto entries = testing::RecordingAppLogSink::attachTo(logger);
        QCoro::waitFor(logger.initialize());
        entries->clear();
        // A copy left by the previous case would make the check for a kept file pass or fail for
        // the wrong reason.
        QFile::remove(path() + ".corrupt");
        root.writeFile("support/preferences.json", testCase.content);

        JsonFilePreferenceStore store(path(), &logger);
        // Writing is part of the check: the whole set of values is saved again, so a file at the
        // limit has to survive this step as well as loading.
        store.setString("theme", "dark");

        EXPECT_EQ(QFileInfo::exists(path() + ".corrupt"), testCase.keptAside) << testCase.name;
        EXPECT_EQ(store.containsKey("workspace.viewState"), !testCase.keptAside) << testCase.name;
        EXPECT_EQ(entries->size(), testCase.keptAside ? 1u : 0u) << testCase.name;
        EXPECT_EQ(JsonFilePreferenceStore(path()).getString("theme"), "dark") << testCase.name;
    }
}

TEST_F(JsonFilePreferenceStoreTest, RemoveAndClearRewriteTheFile)
{
    // Each check opens a fresh store on the path, which shows that removing and clearing reach the
    // file and not just the values in memory.
    JsonFilePreferenceStore store(path());
    store.setInt("a", 1);
    store.setInt("b", 2);
    store.remove("a");
    EXPECT_EQ(JsonFilePreferenceStore(path()).keys(), QStringList({"b"}));

    store.clear();
    EXPECT_TRUE(JsonFilePreferenceStore(path()).keys().isEmpty());
}

TEST_F(JsonFilePreferenceStoreTest, FailedWriteThrowsAndLeavesTheValuesAsTheyWere)
{
    // A plain file where the directory should be makes every write fail.
    root.writeFile("blocked", "file");
    JsonFilePreferenceStore store(root.filePath("blocked/preferences.json"));

    // The caller learns of the failure by the exception, and the key must not remain in memory, or
    // reads would show a value that was never saved.
    EXPECT_THROW(store.setString("key", "value"), PreferenceStoreError);
    EXPECT_FALSE(store.containsKey("key"));
}

TEST_F(JsonFilePreferenceStoreTest, NonFiniteNumbersAreRefused)
{
    JsonFilePreferenceStore store(path());
    // JSON has no notation for infinity, and the JSON library would write it as null, so the value
    // is refused before it is stored.
    EXPECT_THROW(store.setDouble("ratio", std::numeric_limits<double>::infinity()), PreferenceStoreError);
    EXPECT_FALSE(store.containsKey("ratio"));
}

// The program's store writes in the background: a change returns before the disk has it, reads
// see it at once, and whatever was still to be written when the store goes (at quit) is on disk
// after, the latest value of each key.
TEST_F(JsonFilePreferenceStoreTest, ChangesWrittenInTheBackgroundAreOnDiskOnceTheStoreGoes)
{
    {
        // The inner block ends the store's life, and its destructor has to finish the pending
        // writes. The store opened after the block then finds 199, the last of the 200 positions.
        JsonFilePreferenceStore store(path(), nullptr, PreferenceWrites::inBackground);
        for (int move = 0; move < 200; ++move) {
            store.setInt("window.x", move);
            ASSERT_EQ(store.getInt("window.x"), move) << "a read sees the change at once";
        }
        store.setString("theme", "dark");
        store.remove("nothing");
    }
    JsonFilePreferenceStore reopened(path());
    EXPECT_EQ(reopened.getInt("window.x"), 199);
    EXPECT_EQ(reopened.getString("theme"), "dark");

    JsonFilePreferenceStore store(path(), nullptr, PreferenceWrites::inBackground);
    store.setString("theme", "light");
    // Here the store is still alive when the file is read, so it is waitForWrites() and not the
    // destructor that guarantees the content.
    store.waitForWrites();
    EXPECT_EQ(JsonFilePreferenceStore(path()).getString("theme"), "light") << "waited for, it is on disk";
}

// A write that fails in the background cannot throw at its caller: it is logged once (every later
// save into the same folder fails alike), from the event loop or at the latest when the writes are
// waited for, and the session keeps the value that was chosen.
TEST_F(JsonFilePreferenceStoreTest, ABackgroundWriteThatFailsIsLoggedOnceAndTheValueIsKept)
{
    AppLogger logger;
    const auto entries = recordedEntriesOf(logger);
    root.writeFile("blocked", "a file where the folder should be");
    const QString blocked = root.filePath("blocked/preferences.json");
    // Counts anew on each call, and by message, so other entries do not disturb the result.
    const auto failures = [&entries] {
        return std::count_if(entries->begin(), entries->end(), [](const AppLogEntry& entry) {
            return entry.message == "preferences could not be saved";
        });
    };

    JsonFilePreferenceStore store(blocked, &logger, PreferenceWrites::inBackground);
    store.setString("theme", "dark");
    // qWaitFor processes events while it waits, so the failure can be reported without any further
    // call to the store.
    EXPECT_TRUE(QTest::qWaitFor([&] { return failures() > 0; }, 10'000)) << "reported from the event loop";
    // These two changes cannot be saved either, but the count below has to stay at one.
    store.setString("theme", "light");
    store.setInt("window.x", 4);
    store.waitForWrites();
    // Flushing the logger comes before the entries are examined, so that none is still on its way
    // to the sink.
    QCoro::waitFor(logger.flush());

    // Unlike a failed direct write, which takes the change back, a failed background write leaves
    // the newest value readable for the session.
    EXPECT_EQ(store.getString("theme"), "light");
    ASSERT_EQ(failures(), 1);
    const AppLogEntry& failure = entries->back();
    EXPECT_EQ(failure.level, AppLogLevel::warning);
    EXPECT_EQ(failure.category, "preferences");
    EXPECT_EQ(failure.details.value("path", ""), blocked.toStdString());
    EXPECT_TRUE(failure.error && !failure.error->isEmpty());
    EXPECT_FALSE(QFileInfo::exists(blocked));
}

TEST(JsonFilePreferenceStoreLocationTest, LivesInTheApplicationSupportDirectory)
{
    // The expected path is worked out with the same Qt call at run time, so the test holds on each
    // platform.
    EXPECT_EQ(JsonFilePreferenceStore::defaultFilePath(),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/preferences.json");
}

} // namespace
} // namespace quillory
