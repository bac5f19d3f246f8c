#include "presentation/workspace/controls/sidebar_quick_action_row.h"

#include "application/workspace/controls/sidebar_controls_controller.h"
#include "presentation/workspace/controls/conversation_status_filter_picker.h"
#include "presentation/workspace/controls/quick_action_symbols.h"
#include "presentation/workspace/controls/sidebar_quick_action_button.h"

#include <QHBoxLayout>

namespace quillory {
namespace {

SidebarQuickActionButton* toggleButton(const char* key, SidebarQuickActionButton::SymbolPainter symbol)
{
    auto* button = new SidebarQuickActionButton(std::move(symbol));
    button->setObjectName(QString::fromLatin1(key));
    return button;
}

QString stateText(const char* action, bool on)
{
    return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(action),
                                         on ? QStringLiteral("On") : QStringLiteral("Off"));
}

} // namespace

SidebarQuickActionRow::SidebarQuickActionRow(SidebarControlsController& controls, QWidget* parent)
    : QWidget(parent)
    , controls_(controls)
    , statusFilter_(new ConversationStatusFilterPicker)
    , statusGrouping_(toggleButton("workspaceQuickActionStatusGrouping", QuickActionSymbols::category))
    , priorityGrouping_(toggleButton("workspaceQuickActionPriorityGrouping", QuickActionSymbols::segment))
    , priorityNumbers_(toggleButton("workspaceQuickActionPriorityNumbers", QuickActionSymbols::barChart))
{
    setObjectName(QStringLiteral("workspaceQuickActionRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (QWidget* slot : {static_cast<QWidget*>(statusFilter_), static_cast<QWidget*>(statusGrouping_),
                          static_cast<QWidget*>(priorityGrouping_), static_cast<QWidget*>(priorityNumbers_)}) {
        row->addWidget(slot, 1);
    }
    connect(statusFilter_, &ConversationStatusFilterPicker::filterChanged, &controls_,
            &SidebarControlsController::setStatusFilter);
    connect(statusGrouping_, &QAbstractButton::clicked, &controls_, &SidebarControlsController::toggleStatusGrouping);
    connect(priorityGrouping_, &QAbstractButton::clicked, &controls_,
            &SidebarControlsController::togglePriorityGrouping);
    connect(priorityNumbers_, &QAbstractButton::clicked, &controls_, &SidebarControlsController::togglePriorityBadges);
    connect(&controls_, &SidebarControlsController::changed, this, &SidebarQuickActionRow::sync);
    sync();
}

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
