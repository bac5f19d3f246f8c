/*
 * Tests that the texts used for searching a timeline stay in step with its model. While following,
 * the reader must hold one id and text per prompt, in row order, without the notes and hint rows;
 * while not following, it holds nothing. The first test switches following on and off. The second
 * applies hundreds of random edits and compares the result after each with texts computed straight
 * from the prompts.
 */
#include "application/workspace/pane/dialog_timeline_entries.h"
#include "application/workspace/pane/dialog_timeline_quick_find_texts.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <random>

namespace quillory {
namespace {

DialogListItem prompt(const QString& id, const QString& draft, const QString& saved = QString())
{
    DialogListItem item;
    item.dialog.id = id;
    item.dialog.status = QStringLiteral("OPEN");
    item.dialog.draftText = draft;
    item.latestSavedText = saved;
    return item;
}

// Works out the expected texts from the prompts alone, bypassing the model, so a mistake in the
// row handling cannot hide in both sides of the comparison. The saved text counts only when the
// draft is empty.
std::vector<WorkspaceQuickSearchDialogScope> expectedTexts(const std::vector<DialogListItem>& prompts)
{
    std::vector<WorkspaceQuickSearchDialogScope> texts;
    for (const DialogListItem& item : prompts) {
        texts.push_back(
            {item.dialog.id, item.dialog.draftText.isEmpty() ? item.latestSavedText : item.dialog.draftText});
    }
    return texts;
}

// The order of the members matters: `texts` is built with a reference to `model`, so the model
// must be constructed first and destroyed last.
struct Timeline {
    void show(const std::vector<DialogListItem>& prompts, const QString& notes = QString())
    {
        model.setRecords(DialogTimelineEntries::build(notes, TaskNotesPlacement::first, prompts));
    }

    DialogTimelineModel model;
    DialogTimelineQuickFindTexts texts{model};
};

TEST(DialogTimelineQuickFindTextsTest, ReadsNothingUntilFollowedAndLetsGoWhenStopped)
{
    Timeline timeline;
    QSignalSpy changed(&timeline.texts, &DialogTimelineQuickFindTexts::changed);
    timeline.show({prompt(QStringLiteral("a"), QStringLiteral("alpha"))});
    EXPECT_TRUE(timeline.texts.dialogs().empty());
    EXPECT_EQ(changed.count(), 0);

    timeline.texts.setFollowing(true);
    // The prompt was shown before following began, so switching it on has to read the rows already
    // there.
    EXPECT_EQ(timeline.texts.dialogs(), expectedTexts({prompt(QStringLiteral("a"), QStringLiteral("alpha"))}));

    timeline.texts.setFollowing(false);
    timeline.show({prompt(QStringLiteral("b"), QStringLiteral("beta"))});
    EXPECT_TRUE(timeline.texts.dialogs().empty());
    // The spy has counted since the start, so this also shows that switching following on and off
    // sends no signal by itself.
    EXPECT_EQ(changed.count(), 0);
}

// Whatever the model does to its rows (insert, remove, move, change in place, notes and hint rows
// coming and going), the followed texts are those of a fresh read.
TEST(DialogTimelineQuickFindTextsTest, FollowsEveryRowChangeOfTheModel)
{
    Timeline timeline;
    timeline.texts.setFollowing(true);
    // The fixed seed makes each run repeat the same steps, so a failing step number can be
    // reproduced.
    std::mt19937 random(7);
    std::vector<DialogListItem> prompts;
    int nextId = 0;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const int action = int(random() % 5);
        // With no prompts left the step always inserts, which also keeps the modulo by the size in
        // the other branches from dividing by zero.
        if (action == 0 || prompts.empty()) {
            const auto place = prompts.begin() + std::ptrdiff_t(random() % (prompts.size() + 1));
            const QString id = QString::number(nextId++);
            prompts.insert(place, prompt(id, QStringLiteral("draft ") + id));
        } else if (action == 1) {
            prompts.erase(prompts.begin() + std::ptrdiff_t(random() % prompts.size()));
        } else if (action == 2) {
            const std::size_t from = random() % prompts.size();
            // The target is drawn before the erase, so it can equal the size that remains;
            // inserting there appends. With 3 prompts, `to` is at most 2, which is the end of the
            // 2 left over.
            const std::size_t to = random() % prompts.size();
            const DialogListItem moved = prompts[from];
            prompts.erase(prompts.begin() + std::ptrdiff_t(from));
            prompts.insert(prompts.begin() + std::ptrdiff_t(to), moved);
        } else if (action == 3) {
            DialogListItem& edited = prompts[random() % prompts.size()];
            // An emptied draft shows the saved text.
            edited.latestSavedText = QStringLiteral("saved ") + QString::number(step);
            edited.dialog.draftText = random() % 2 ? QString() : QStringLiteral("typed ") + QString::number(step);
        } else {
            std::shuffle(prompts.begin(), prompts.end(), random);
        }
        // Notes are present for steps 0 to 2 of each seven and absent for 3 to 6. Their coming and
        // going shifts the prompt rows by one, so row numbers and prompt numbers do not simply
        // coincide.
        const QString notes = step % 7 < 3 ? QStringLiteral("notes") : QString();
        timeline.show(prompts, notes);
        // Stops at the first mismatch, since the steps build on each other and later ones would
        // mostly repeat the same error.
        ASSERT_EQ(timeline.texts.dialogs(), expectedTexts(prompts));
    }
}

} // namespace
} // namespace quillory
