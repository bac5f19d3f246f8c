/*
 * Runs the tag search sheet against a test database and checks which prompts and messages it
 * shows. The fixture stores tagged prompts; a test opens a sheet, which loads its tags, and then
 * toggles tags by name and waits for the search to finish. The final test skips the database and
 * feeds the selection, the found prompts and the status filter straight into the function that
 * works out the state of the result area.
 */
#include "application/search/tag_search_sheet_controller.h"

#include "core/id_generator.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/search_repository.h"
#include "infrastructure/repositories/tag_repository.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;
using testing::TestLibraryDatabase;

QStringList keys(const std::vector<DialogSearchResult>& results)
{
    QStringList list;
    for (const DialogSearchResult& result : results) {
        list.append(result.stableKey());
    }
    return list;
}

// Three prompts of one open task: d1 #alpha #beta, d2 #alpha #extra, d3 #alpha #beta #gamma.
class TagSearchSheetControllerTest : public ::testing::Test {
protected:
    // The update times rise from d1 to d3, so newest first means d3 before d1, the opposite of the
    // order of insertion.
    TagSearchSheetControllerTest()
    {
        library.insertConversation("c1");
        prompt("d1", 1000, {"alpha", "beta"});
        prompt("d2", 2000, {"alpha", "extra"});
        prompt("d3", 3000, {"alpha", "beta", "gamma"});
    }

    void prompt(const QString& id, qint64 updatedAt, const QStringList& tagNames)
    {
        // The leading spaces and the line break are there for the preview, which is expected to
        // flatten "  text of", a line break and "d3" to "text of d3".
        library.insertDialog({.id = id,
                              .conversationId = QStringLiteral("c1"),
                              .draftText = "  text of\n" + id,
                              .updatedAt = updatedAt});
        // The prompt is stored before its tags, and the write is awaited so that a sheet opened
        // next finds the tags in place.
        runToCompletion(tags.replaceDialogTags(id, tagNames));
    }

    std::unique_ptr<TagSearchSheetController> open(const ConversationStatusFilter& filter,
                                                   const std::optional<QString>& projectId = std::nullopt)
    {
        // The sheet loads its tags asynchronously. Settling the library here means callers can
        // look tags up by name straight away.
        auto sheet = std::make_unique<TagSearchSheetController>(tags, search, projectId, filter);
        library.settle();
        return sheet;
    }

    QString tagId(const TagSearchSheetController& sheet, const QString& name)
    {
        // The search covers the visible tags, so a name hidden by the filter text is reported as
        // missing. The failure does not stop the test; the caller goes on with an empty id.
        for (const Tag& tag : sheet.visibleTags()) {
            if (tag.name == name) {
                return tag.id;
            }
        }
        ADD_FAILURE() << "no tag " << name.toStdString();
        return {};
    }

    void choose(TagSearchSheetController& sheet, const QStringList& names)
    {
        // This toggles, so naming a tag that is already chosen removes it. The wait comes after
        // the last toggle, and the results then belong to the final selection.
        for (const QString& name : names) {
            sheet.toggleTag(tagId(sheet, name));
        }
        runToCompletion(sheet.waitUntilIdle());
    }

    // The library comes first because both repositories are built on its database, and the id
    // generator precedes the tag repository that takes it.
    TestLibraryDatabase library;
    SearchRepository search{library.database()};
    IdGenerator ids;
    TagRepository tags{library.database(), ids, library.clock()};
};

TEST_F(TagSearchSheetControllerTest, ListsOnlyPromptsCarryingEveryChosenTagNewestFirst)
{
    const std::unique_ptr<TagSearchSheetController> sheet = open(ConversationStatusFilter::all());
    QStringList chips;
    for (const Tag& tag : sheet->visibleTags()) {
        chips.append(TagSearchSheetController::chipLabel(tag));
    }
    EXPECT_EQ(chips, QStringList({"#alpha", "#beta", "#extra", "#gamma"}));
    EXPECT_EQ(sheet->results().state, TagSearchResults::State::noSelection);
    EXPECT_EQ(sheet->results().message, "Select tags to start searching.");

    // Choices add up over the calls of this test. Beta leaves d3 and d1; adding alpha changes
    // nothing since both carry it, while d2 has alpha but not beta.
    choose(*sheet, {"beta"});
    EXPECT_EQ(keys(sheet->results().results), QStringList({"dialog:d3", "dialog:d1"}));
    choose(*sheet, {"alpha"});
    EXPECT_EQ(keys(sheet->results().results), QStringList({"dialog:d3", "dialog:d1"}));
    // The ids keep the order of choosing, beta before alpha, not the alphabetical order of the
    // chips.
    EXPECT_EQ(sheet->selectedTagIds(), QStringList({tagId(*sheet, "beta"), tagId(*sheet, "alpha")}));
    EXPECT_EQ(TagSearchSheetController::resultPreview(sheet->results().results.front()), "text of d3");

    // Extra is found on d2 alone, which lacks beta, so no prompt has the three chosen tags.
    choose(*sheet, {"extra"});
    EXPECT_EQ(sheet->results().state, TagSearchResults::State::empty);
    EXPECT_EQ(sheet->results().message, "No prompts match all selected tags.");

    // The three tags are toggled off again, which brings back the opening message rather than an
    // empty result.
    choose(*sheet, {"extra", "alpha", "beta"});
    EXPECT_TRUE(sheet->selectedTagIds().isEmpty());
    EXPECT_EQ(sheet->results().message, "Select tags to start searching.");
}

TEST_F(TagSearchSheetControllerTest, TheStatusFilterOfTheSidebarNarrowsTheResults)
{
    // The stored task is open, so the DONE filter hides d3 although it carries gamma. The message
    // then names the status filter as well, unlike the one for tags alone.
    const std::unique_ptr<TagSearchSheetController> doneOnly = open(ConversationStatusFilter::selected({"DONE"}));
    choose(*doneOnly, {"gamma"});
    EXPECT_EQ(doneOnly->results().state, TagSearchResults::State::empty);
    EXPECT_EQ(doneOnly->results().message, "No prompts match the selected tags and status filter.");

    const std::unique_ptr<TagSearchSheetController> openOnly = open(ConversationStatusFilter::selected({"OPEN"}));
    choose(*openOnly, {"gamma"});
    EXPECT_EQ(keys(openOnly->results().results), QStringList({"dialog:d3"}));
}

TEST_F(TagSearchSheetControllerTest, ChosenTagsStayChosenWhileTheFilterHidesThem)
{
    const std::unique_ptr<TagSearchSheetController> sheet = open(ConversationStatusFilter::all());
    choose(*sheet, {"gamma"});
    // The filter narrows the chips and leaves the selection alone, so d3 is still listed while its
    // tag is out of sight.
    sheet->setFilterText("  zzz ");
    library.settle();
    runToCompletion(sheet->waitUntilIdle());
    EXPECT_TRUE(sheet->visibleTags().empty());
    EXPECT_EQ(sheet->tagAreaMessage(), "No tags match the current filter.");
    EXPECT_EQ(keys(sheet->results().results), QStringList({"dialog:d3"}));

    // The filter ignores case and matches inside a name: of the four tags, "beta" is the one
    // containing "et".
    sheet->setFilterText("ET");
    library.settle();
    ASSERT_EQ(sheet->visibleTags().size(), 1U);
    EXPECT_EQ(sheet->visibleTags().front().name, "beta");
    EXPECT_TRUE(sheet->tagAreaMessage().isEmpty());

    // A project without prompts has no tags to offer, and this gets a different message from a
    // filter that hides them.
    library.insertProject("p-empty", "Empty");
    const std::unique_ptr<TagSearchSheetController> empty = open(ConversationStatusFilter::all(), "p-empty");
    EXPECT_EQ(empty->tagAreaMessage(), "No tags with prompts in this scope.");
}

TEST(TagSearchResultsTest, ResolvesEachStateOfTheResultArea)
{
    const DialogSearchResult open{"d1", "c1", "Task", "OPEN", "Work", ""};
    const DialogSearchResult done{"d2", "c2", "Task", "DONE", "Work", ""};
    const ConversationStatusFilter doneOnly = ConversationStatusFilter::selected({"DONE"});
    using State = TagSearchResults::State;
    // The found list is optional: no value means the search has not answered, while an empty list
    // means it answered without a hit. The first is loading, the second empty.
    struct Case {
        const char* name;
        QStringList selected;
        std::optional<std::vector<DialogSearchResult>> found;
        ConversationStatusFilter filter;
        State state;
        QStringList keys;
    };
    // The first case holds a found prompt but no chosen tag, so it shows that the missing
    // selection is checked before the results.
    const std::vector<Case> cases = {
        {"nothing chosen", {}, std::vector{open}, doneOnly, State::noSelection, {}},
        {"on its way", {"t"}, std::nullopt, doneOnly, State::loading, {}},
        {"kept by the filter", {"t"}, std::vector{open, done}, doneOnly, State::results, {"dialog:d2"}},
        {"all statuses keep everything",
         {"t"},
         std::vector{open, done},
         ConversationStatusFilter::all(),
         State::results,
         {"dialog:d1", "dialog:d2"}},
        {"hidden by the filter", {"t"}, std::vector{open}, doneOnly, State::empty, {}},
        {"none found", {"t"}, std::vector<DialogSearchResult>{}, doneOnly, State::empty, {}},
    };
    for (const Case& c : cases) {
        const TagSearchResults resolved = TagSearchResults::resolve(c.selected, c.found, c.filter);
        EXPECT_EQ(resolved.state, c.state) << c.name;
        EXPECT_EQ(keys(resolved.results), c.keys) << c.name;
    }
}

} // namespace
} // namespace quillory
