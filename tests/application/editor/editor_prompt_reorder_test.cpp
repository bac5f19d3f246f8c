/*
 * Checks how moving a prompt up or down reorders its task when one prompt is hidden. Each case
 * builds a new task and makes one move, then either finds the database unchanged or reads back
 * every prompt's new number.
 */
#include "editor_service_fixture.h"

namespace quillory::testing {
namespace {

using PromptReorderTest = EditorServiceTest;

// Prompts "a", "b", "hidden" (its delete waits for the server), "c", numbered with gaps; every case
// renumbers the whole task from 1 when something moves.
TEST_F(PromptReorderTest, MovesStepOverHiddenPromptsAndRenumberAll)
{
    struct Case {
        const char* name;
        QString moved;
        bool up;
        // Empty means that the move has nowhere to go and must write nothing.
        QStringList expectedOrder;
    };
    // A move goes past the nearest visible neighbour. For "b" down that is "c", so "hidden" slides
    // forward and the numbers become a=1, hidden=2, c=3, b=4.
    const std::vector<Case> cases = {
        {"first up", QStringLiteral("a"), true, {}},
        {"last down", QStringLiteral("c"), false, {}},
        {"b down over the hidden one", QStringLiteral("b"), false, {"a", "hidden", "c", "b"}},
        {"c up over the hidden one", QStringLiteral("c"), true, {"a", "c", "b", "hidden"}},
        {"b up", QStringLiteral("b"), true, {"b", "a", "hidden", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString task = createTask();
        std::map<QString, QString> ids;
        qint64 sortOrder = 10;
        for (const QString name : {"a", "b", "hidden", "c"}) {
            ids[name] = insertPrompt(task, name, QStringLiteral("OPEN"), sortOrder);
            sortOrder += 10;
        }
        library_.markPendingDelete(QStringLiteral("dialog"), ids[QStringLiteral("hidden")]);
        // Read after the setup writes, so that any difference comes from the move alone.
        const qint64 changesBefore = library_.totalChanges();

        const QString moved = ids[c.moved];
        runToCompletion(c.up ? editor().prompts().moveDialogUp(DialogId(moved))
                             : editor().prompts().moveDialogDown(DialogId(moved)));

        if (c.expectedOrder.isEmpty()) {
            EXPECT_EQ(library_.totalChanges(), changesBefore);
            continue;
        }
        for (qsizetype index = 0; index < c.expectedOrder.size(); ++index) {
            EXPECT_EQ(prompt(ids[c.expectedOrder[index]])->sortOrder, index + 1)
                << c.expectedOrder[index].toStdString();
        }
    }
}

} // namespace
} // namespace quillory::testing
