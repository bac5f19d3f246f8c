#include "presentation/kanban/kanban_toolbar.h"

#include "presentation/kanban/kanban_project_picker.h"
#include "presentation/kanban/kanban_status_filter_picker.h"
#include "presentation/kanban/kanban_toolbar_captioned.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/segment_button.h"
#include "presentation/workspace/sidebar/sidebar_colors.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace quillory {
namespace {

using Grouping = ConversationKanbanGroupingMode;
using Order = ConversationKanbanOrderMode;

// One side of a captioned pair: the program's segmented button, whose chosen side stands out in
// every theme, as tall as the toolbar's other controls.
SegmentButton* segment(const QString& text, const QString& key, SegmentButton::Position position)
{
    auto* button = new SegmentButton(text, position, 12, nullptr);
    button->setObjectName(key);
    button->setMinimumHeight(36);
    return button;
}

// A captioned pair of segments, exactly one of them checked.
QWidget* segmentedGroup(const QString& caption, QButtonGroup* group, SegmentButton* first, SegmentButton* second)
{
    auto* segments = new QWidget;
    auto* row = new QHBoxLayout(segments);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(first);
    row->addWidget(second);
    group->setExclusive(true);
    group->addButton(first, 0);
    group->addButton(second, 1);
    segments->setAccessibleName(caption);
    auto* control = new QWidget;
    kanbanToolbarCaptioned(control, caption, segments);
    return control;
}

} // namespace

KanbanToolbar::KanbanToolbar(QWidget* parent)
    : QWidget(parent)
    , layout_(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , titleBlock_(new QWidget)
    , summary_(new QLabel)
    , grouping_(new QButtonGroup(this))
    , order_(new QButtonGroup(this))
    , orderSections_(nullptr)
    , statusFilter_(new KanbanStatusFilterPicker)
    , searchField_(new QLineEdit)
    , searchControl_(new QWidget)
    , projectPicker_(new KanbanProjectPicker)
    , clearSearch_(new QPushButton(QStringLiteral("Clear search")))
{
    setObjectName(QStringLiteral("workspaceKanbanToolbar"));
    layout_->setContentsMargins(16, 12, 16, 12);
    layout_->setSpacing(12);

    auto* titleRow = new QHBoxLayout(titleBlock_);
    titleRow->setContentsMargins(0, 0, 0, 0);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("workspaceKanbanBackButton"));
    back->setText(QStringLiteral("Back"));
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, &KanbanToolbar::backRequested);
    titleRow->addWidget(back, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Kanban board"));
    title->setObjectName(QStringLiteral("workspaceKanbanTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    summary_->setObjectName(QStringLiteral("workspaceKanbanSummary"));
    for (QLabel* label : {title, summary_}) {
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(0);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(label);
    }
    titleRow->addLayout(texts, 1);
    layout_->addWidget(titleBlock_, 0, Qt::AlignTop);

    auto* controlsBlock = new QWidget;
    auto* controlsColumn = new QVBoxLayout(controlsBlock);
    controlsColumn->setContentsMargins(0, 0, 0, 0);
    // One row at the right that wraps when the width runs out.
    auto* controls = new FlowLayout(nullptr, 12, 8);
    controls->setRowAlignment(Qt::AlignRight | Qt::AlignVCenter);
    controlsColumn->addLayout(controls);
    SegmentButton* byStatus = segment(QStringLiteral("Status"), QStringLiteral("workspaceKanbanGroupingMode-status"),
                                      SegmentButton::Position::first);
    SegmentButton* byPriority =
        segment(QStringLiteral("Priority"), QStringLiteral("workspaceKanbanGroupingMode-priority"),
                SegmentButton::Position::last);
    controls->addWidget(segmentedGroup(QStringLiteral("Columns"), grouping_, byStatus, byPriority));
    SegmentButton* sections = segment(QString(), QStringLiteral("workspaceKanbanOrderMode-secondaryGrouping"),
                                      SegmentButton::Position::first);
    orderSections_ = sections;
    SegmentButton* recent =
        segment(QStringLiteral("Recent activity"), QStringLiteral("workspaceKanbanOrderMode-recentActivity"),
                SegmentButton::Position::last);
    controls->addWidget(segmentedGroup(QStringLiteral("Order"), order_, sections, recent));
    controls->addWidget(statusFilter_);

    searchField_->setObjectName(QStringLiteral("workspaceKanbanSearchField"));
    searchField_->setPlaceholderText(QStringLiteral("Filter tasks"));
    searchField_->setAccessibleName(QStringLiteral("Search"));
    searchField_->setMinimumHeight(36);
    searchField_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    QAction* clear =
        searchField_->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    clear->setToolTip(QStringLiteral("Clear task filter"));
    clear->setText(QStringLiteral("Clear task filter"));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, this, &KanbanToolbar::clearQueryRequested);
    kanbanToolbarCaptioned(searchControl_, QStringLiteral("Search"), searchField_);
    controls->addWidget(searchControl_);
    controls->addWidget(projectPicker_);

    clearSearch_->setObjectName(QStringLiteral("workspaceKanbanClearSearchButton"));
    clearSearch_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    clearSearch_->setFlat(true);
    clearSearch_->setVisible(false);
    controlsColumn->addWidget(clearSearch_, 0, Qt::AlignRight);
    layout_->addWidget(controlsBlock, 1, Qt::AlignTop);

    connect(grouping_, &QButtonGroup::idClicked, this,
            [this](int id) { emit groupingModeChanged(id == 0 ? Grouping::status : Grouping::priority); });
    connect(order_, &QButtonGroup::idClicked, this,
            [this](int id) { emit orderModeChanged(id == 0 ? Order::secondaryGrouping : Order::recentActivity); });
    connect(statusFilter_, &KanbanStatusFilterPicker::filterChanged, this, &KanbanToolbar::statusFilterChanged);
    connect(projectPicker_, &KanbanProjectPicker::projectSelected, this, &KanbanToolbar::projectSelected);
    connect(searchField_, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
        clearSearch_->setVisible(!text.isEmpty());
        emit queryChanged(text);
    });
    connect(clearSearch_, &QPushButton::clicked, this, &KanbanToolbar::clearQueryRequested);
    applyWidth(width());
}

int KanbanToolbar::searchFieldWidth(int toolbarWidth)
{
    return toolbarWidth >= kWideMinWidth ? std::clamp(int(0.22 * toolbarWidth), 200, 280)
                                         : std::clamp(int(0.24 * toolbarWidth), 200, 236);
}

QString KanbanToolbar::orderModeLabel(ConversationKanbanOrderMode orderMode,
                                      ConversationKanbanGroupingMode groupingMode)
{
    if (orderMode == Order::recentActivity) {
        return QStringLiteral("Recent activity");
    }
    return groupingMode == Grouping::status ? QStringLiteral("Priority") : QStringLiteral("Status");
}

bool KanbanToolbar::isWideLayout() const
{
    return layout_->direction() == QBoxLayout::LeftToRight;
}

void KanbanToolbar::setValues(const Values& values)
{
    summary_->setText(values.summaryText);
    if (searchField_->text() != values.query) {
        // The caret goes to the end of a query the board hands over (a restored state).
        searchField_->setText(values.query);
        searchField_->setCursorPosition(int(values.query.size()));
    }
    grouping_->button(values.groupingMode == Grouping::status ? 0 : 1)->setChecked(true);
    order_->button(values.orderMode == Order::secondaryGrouping ? 0 : 1)->setChecked(true);
    orderSections_->setText(orderModeLabel(Order::secondaryGrouping, values.groupingMode));
    statusFilter_->setFilter(values.statusFilter);
    projectPicker_->setOptions(values.projectOptions, values.selectedProjectId, values.selectedProjectLabel);
}

void KanbanToolbar::applyWidth(int width)
{
    const bool wide = width >= kWideMinWidth;
    layout_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The title and summary elide and so ask for no width of their own: beside the controls the
    // block keeps its whole width, or it would shrink to the Back button and hide them; above the
    // controls it is at most that wide.
    titleBlock_->setMinimumWidth(wide ? kTitleBlockWidth : 0);
    titleBlock_->setMaximumWidth(kTitleBlockWidth);
    searchField_->setFixedWidth(searchFieldWidth(width));
}

void KanbanToolbar::resizeEvent(QResizeEvent* event)
{
    applyWidth(width());
    QWidget::resizeEvent(event);
}

void KanbanToolbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SidebarColors colors = SidebarColors::fromPalette(palette());
    painter.setPen(QPen(colors.outline, 1));
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

} // namespace quillory
