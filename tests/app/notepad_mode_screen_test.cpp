#include "app/shown_workspace.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
#include "application/notepad/notepad_mode_bridge.h"
#include "application/notepad/notepad_mode_controller.h"
#include "application/notepad/notepad_mode_parts.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/workspace_screen_controller.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "presentation/notepad/notepad_mode_screen.h"
#include "presentation/notepad/notepad_project_group.h"
#include "presentation/notepad/notepad_task_drag.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/run_to_completion.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::ShownWorkspace;

class NotepadModeScreenTest : public ::testing::Test {
protected:
    NotepadModeBridge& bridge() const { return shown.app->notepad().bridge(); }
    NotepadModeController& notepad() const { return shown.app->notepad().controller(); }
    ConversationEditorService& editor() const { return shown.app->controller().editor(); }

    NotepadModeScreen* enter()
    {
        auto* button = shown.find<QAbstractButton>("notepadModeEntryButton");
        EXPECT_NE(button, nullptr);
        if (button == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bridge().isNotepadMode() && !bridge().isTransitioning(); }, 10000));
        return shown.find<NotepadModeScreen>("notepadModeScreen");
    }

    // Creates a task through the screen's own "New task" button and waits until it is selected.
    QString createTask()
    {
        const std::optional<QString> before = editor().session().selectedConversationId();
        auto* button = shown.find<QAbstractButton>("notepadTopNewTaskButton");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const auto selected = editor().session().selectedConversationId();
                return selected && selected != before && notepad().state().activeConversationId == selected &&
                       !screen()->isInteractionBlocked();
            },
            10000));
        return editor().session().selectedConversationId().value_or(QString());
    }

    NotepadModeScreen* screen() const { return shown.find<NotepadModeScreen>("notepadModeScreen"); }

    bool waitForTab(const QString& id) const
    {
        return QTest::qWaitFor([&] { return shown.find("notepadHorizontalTask-" + id) != nullptr; }, 10000);
    }

    std::optional<QString> storedPreference(const char* key) const
    {
        QFile file(shown.running.preferencesPath());
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        const auto json = nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
        if (!json.is_object() || !json.contains(key) || !json[key].is_string()) {
            return std::nullopt;
        }
        return QString::fromStdString(json[key].get<std::string>());
    }

    ShownWorkspace shown{1200};
};

TEST_F(NotepadModeScreenTest, ClosingTabsHandsTheSelectionOnAndTheLastShowsTheEmptyEditor)
{
    ASSERT_NE(enter(), nullptr);
    const QString a = createTask();
    const QString b = createTask();
    const QString c = createTask();
    ASSERT_TRUE(waitForTab(a) && waitForTab(b) && waitForTab(c));
    EXPECT_EQ(notepad().state().openConversationIds, (QStringList{a, b, c}));

    // Selecting the middle tab by a click, then closing it, selects the next.
    QTest::mouseClick(shown.find("notepadHorizontalTask-" + b), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return editor().session().selectedConversationId() == b && !screen()->isInteractionBlocked(); }, 10000));
    QTest::mouseClick(shown.find<QAbstractButton>("notepadCloseTask-" + b), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notepad().state().isOpen(b); }, 10000));
    EXPECT_EQ(editor().session().selectedConversationId(), c);

    for (const QString& id : {a, c}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen()->isInteractionBlocked(); }, 10000));
        QTest::mouseClick(shown.find<QAbstractButton>("notepadCloseTask-" + id), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notepad().state().isOpen(id); }, 10000));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().session().selectedConversationId().has_value(); }, 10000));
    QWidget* empty = shown.find("notepadEmptyEditor");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return empty->isVisible(); }, 5000));
    bool saysOpenATask = false;
    for (QLabel* label : empty->findChildren<QLabel*>()) {
        saysOpenATask = saysOpenATask || label->text() == "Open a task and start writing";
    }
    EXPECT_TRUE(saysOpenATask);
    EXPECT_FALSE(shown.find("notepadCaretLocation")->isVisible());
    EXPECT_FALSE(shown.find<QAbstractButton>("notepadNewPromptButton")->isEnabled());
}

TEST_F(NotepadModeScreenTest, BottomBarTogglesThePlacementAndNamesTheWayBack)
{
    ASSERT_NE(enter(), nullptr);
    auto* toggle = shown.find<QAbstractButton>("notepadToggleTaskBarButton");
    auto* exitButton = shown.find<QAbstractButton>("notepadExitButton");
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(exitButton, nullptr);
#ifndef Q_OS_MACOS
    EXPECT_EQ(toggle->toolTip(), "Move task bar to the left (Ctrl+Alt+Shift+A)");
#endif
    EXPECT_EQ(exitButton->text(), "Default mode");
    EXPECT_EQ(exitButton->toolTip(), "Return to default mode");

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(notepad().state().taskBarPlacement, NotepadTaskBarPlacement::left);
    EXPECT_EQ(storedPreference("workspace.notepad.taskBarPlacement"), "left");
    EXPECT_TRUE(toggle->toolTip().startsWith("Move task bar to the top ("));

    QTest::mouseClick(exitButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bridge().isNotepadMode() && !bridge().isTransitioning(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen() == nullptr; }, 5000));
    EXPECT_TRUE(shown.find("notepadModeEntryButton")->isVisible());
}

TEST_F(NotepadModeScreenTest, TheKeyboardEntersAndLeavesNotepadMode)
{
    shown.press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge().isNotepadMode() && !bridge().isTransitioning(); }, 10000));
    EXPECT_NE(screen(), nullptr);
    shown.press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(notepad().state().taskBarPlacement, NotepadTaskBarPlacement::left);
    shown.press(Qt::Key_A, Qt::MetaModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bridge().isNotepadMode() && !bridge().isTransitioning(); }, 10000));
}

TEST_F(NotepadModeScreenTest, DroppingATabOnAnotherProjectsGroupMovesTheTask)
{
    ProjectRepository& projects = shown.app->workspace().repositories().projects;
    ConversationRepository& conversations = shown.app->workspace().repositories().conversations;
    const QString website = testing::runToCompletion(projects.createProject(QStringLiteral("Website")));
    ASSERT_NE(enter(), nullptr);
    const QString a = createTask();
    ASSERT_TRUE(waitForTab(a));
    testing::runToCompletion(editor().tasks().moveConversationToProject(ConversationId(a), ProjectId(website), true));
    const QString b = createTask();
    ASSERT_TRUE(waitForTab(b));
    const QString groupKey = "notepadHorizontalProjectGroup-" + website;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return shown.find(groupKey) != nullptr &&
                   shown.find("notepadHorizontalProjectGroup-project_no_project") != nullptr;
        },
        10000));

    // A task of the group's own project is refused; b, of no project, is taken. The drop reaches
    // the same handler a real drag ends in.
    auto* group = shown.find<NotepadProjectGroup>(groupKey);
    const auto dragEnter = [&](const QString& id) {
        std::unique_ptr<QMimeData> data(notepad_task_drag::mimeDataFor(id));
        QDragEnterEvent event(QPoint(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(group, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(dragEnter(a));
    ASSERT_TRUE(dragEnter(b));
    std::unique_ptr<QMimeData> data(notepad_task_drag::mimeDataFor(b));
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(group, &drop);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<Conversation> row = testing::runToCompletion(conversations.getById(b));
            return row && row->projectId == website;
        },
        10000));
}

} // namespace
} // namespace quillory
