/*
 * Lays out six quick-action controls and keeps them in step with the sidebar's controls
 * controller. A click on a toggle or a picked filter goes straight to the controller, whose change
 * signal runs sync, and sync reads the state back into the buttons. The kanban button passes its
 * click on as a signal. The copy button follows InitialSnippetsCopy instead: its availability
 * decides whether the button shows, and a click starts a coroutine handed to WorkspaceWork.
 */
#include "presentation/workspace/controls/sidebar_quick_action_row.h"

#include "application/workspace/controls/initial_snippets_copy.h"
#include "application/workspace/controls/sidebar_controls_controller.h"
#include "application/workspace/workspace_work.h"
#include "presentation/toast/show_app_toast.h"
#include "presentation/workspace/controls/conversation_status_filter_picker.h"
#include "presentation/workspace/controls/quick_action_symbols.h"
#include "presentation/workspace/controls/sidebar_quick_action_button.h"

#include <QHBoxLayout>
#include <QPointer>

namespace quillory {
namespace {

// The button is created without a parent and gets the row as its owner when the constructor adds
// it to the layout. The kanban and copy buttons come from here too, though sync never selects
// them.
SidebarQuickActionButton* toggleButton(const char* key, SidebarQuickActionButton::SymbolPainter symbol)
{
    auto* button = new SidebarQuickActionButton(std::move(symbol));
    button->setObjectName(QString::fromLatin1(key));
    return button;
}

// For example, "Group tasks by status" with on = true gives "Group tasks by status (On)".
QString stateText(const char* action, bool on)
{
    return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(action),
                                         on ? QStringLiteral("On") : QStringLiteral("Off"));
}

} // namespace

// Both references are kept for the row's whole life, so the controller and the work object must
// outlive it.
SidebarQuickActionRow::SidebarQuickActionRow(SidebarControlsController& controls, WorkspaceWork& work, QWidget* parent)
    : QWidget(parent)
    , controls_(controls)
    , work_(work)
    , statusFilter_(new ConversationStatusFilterPicker)
    , statusGrouping_(toggleButton("workspaceQuickActionStatusGrouping", QuickActionSymbols::category))
    , priorityGrouping_(toggleButton("workspaceQuickActionPriorityGrouping", QuickActionSymbols::segment))
    , priorityNumbers_(toggleButton("workspaceQuickActionPriorityNumbers", QuickActionSymbols::barChart))
    , kanbanBoard_(toggleButton("workspaceQuickActionKanban", QuickActionSymbols::board))
    , copyInitialSnippets_(toggleButton("workspaceQuickActionCopyInitialSnippets", QuickActionSymbols::copy))
{
    setObjectName(QStringLiteral("workspaceQuickActionRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The casts give the braced list one element type; the picker and the buttons are different
    // classes, so it could not be deduced otherwise.
    for (QWidget* slot : {static_cast<QWidget*>(statusFilter_), static_cast<QWidget*>(statusGrouping_),
                          static_cast<QWidget*>(priorityGrouping_), static_cast<QWidget*>(priorityNumbers_)}) {
        row->addWidget(slot, 1);
    }
    row->addWidget(kanbanBoard_, 1);
    row->addWidget(copyInitialSnippets_, 1);
    kanbanBoard_->setDescription(QStringLiteral("Kanban board"));
    connect(kanbanBoard_, &QAbstractButton::clicked, this, &SidebarQuickActionRow::kanbanBoardRequested);
    copyInitialSnippets_->setDescription(QStringLiteral("Copy initial snippets"));
    connect(statusFilter_, &ConversationStatusFilterPicker::filterChanged, &controls_,
            &SidebarControlsController::setStatusFilter);
    connect(statusGrouping_, &QAbstractButton::clicked, &controls_, &SidebarControlsController::toggleStatusGrouping);
    connect(priorityGrouping_, &QAbstractButton::clicked, &controls_,
            &SidebarControlsController::togglePriorityGrouping);
    connect(priorityNumbers_, &QAbstractButton::clicked, &controls_, &SidebarControlsController::togglePriorityBadges);
    connect(&controls_, &SidebarControlsController::changed, this, &SidebarQuickActionRow::sync);
    connect(copyInitialSnippets_, &QAbstractButton::clicked, this, &SidebarQuickActionRow::copyInitialSnippets);
    // Without a copy object there is no signal to follow, and syncInitialSnippets keeps the button
    // hidden.
    if (InitialSnippetsCopy* initialSnippets = controls_.initialSnippets()) {
        connect(initialSnippets, &InitialSnippetsCopy::availabilityChanged, this,
                &SidebarQuickActionRow::syncInitialSnippets);
    }
    // The signals report later changes only, so the first state is read here. It has to come after
    // the buttons have joined the layout: showing a widget that has no parent would open it as a
    // window.
    sync();
    syncInitialSnippets();
}

void SidebarQuickActionRow::syncInitialSnippets()
{
    const InitialSnippetsCopy* initialSnippets = controls_.initialSnippets();
    copyInitialSnippets_->setVisible(initialSnippets != nullptr && initialSnippets->isAvailable());
}

void SidebarQuickActionRow::copyInitialSnippets()
{
    InitialSnippetsCopy* initialSnippets = controls_.initialSnippets();
    // This method is public and can be called while the button is hidden, so it checks for itself.
    if (initialSnippets == nullptr) {
        return;
    }
    // The lambda captures nothing on purpose: parameters are moved into the coroutine's frame,
    // while captures would die with the temporary lambda at the end of this statement. The
    // QPointer turns null if the row is destroyed during the wait; the copy object is held by
    // reference and must last until the task ends.
    work_.start([](QPointer<SidebarQuickActionRow> self, InitialSnippetsCopy& copy) -> QCoro::Task<> {
        QCoro::Task<std::optional<PromptCopyMessage>> copying = copy.copy();
        const std::optional<PromptCopyMessage> message = co_await std::move(copying);
        // A row that went meanwhile has nobody to tell.
        if (self && self->isVisible() && message) {
            // Any tone other than error is shown as success.
            showAppToast(self, message->text,
                         message->tone == PromptCopyMessage::Tone::error ? AppToastTone::error : AppToastTone::success);
        }
    }(this, *initialSnippets));
}

// Each mode is read once, so a button's selected look and its tooltip cannot disagree.
void SidebarQuickActionRow::sync()
{
    statusFilter_->setFilter(controls_.statusFilter());
    const bool statusGrouping = controls_.isStatusGroupingEnabled();
    const bool priorityGrouping = controls_.isPriorityGroupingEnabled();
    const bool numbers = controls_.showPriorityBadges();
    statusGrouping_->setSelected(statusGrouping);
    statusGrouping_->setDescription(stateText("Group tasks by status", statusGrouping));
    priorityGrouping_->setSelected(priorityGrouping);
    priorityGrouping_->setDescription(stateText("Group tasks by priority", priorityGrouping));
    priorityNumbers_->setSelected(numbers);
    priorityNumbers_->setDescription(stateText("Show priority numbers", numbers));
}

} // namespace quillory
