/*
 * Lays out the board's title and its controls and turns user input into signals, while the board's
 * state comes in through setValues(). A choice of grouping, order or project and a request to
 * clear the query are just reported, and the owner answers with new values. The layout has two
 * shapes, title beside controls or title above them, and applyWidth() picks one from the inner
 * width and shares out the space. It runs at construction, after new values and on every resize,
 * because label texts and the toolbar's width both change what fits.
 */
#include "presentation/kanban/kanban_toolbar.h"

#include "presentation/kanban/kanban_project_picker.h"
#include "presentation/kanban/kanban_search_field.h"
#include "presentation/kanban/kanban_status_filter_picker.h"
#include "presentation/kanban/kanban_toolbar_captioned.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/segment_button.h"
#include "presentation/workspace/sidebar/sidebar_colors.h"
#include "presentation/workspace/timeline/timeline_icon.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>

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
    // Checking one button unchecks the other, so setValues() need only check the wanted side.
    group->setExclusive(true);
    // The ids 0 and 1 are a contract: the idClicked handlers and setValues() translate them to and
    // from the modes, with 0 meaning status columns or secondary grouping.
    group->addButton(first, 0);
    group->addButton(second, 1);
    segments->setAccessibleName(caption);
    auto* control = new QWidget;
    kanbanToolbarCaptioned(control, caption, segments);
    return control;
}

} // namespace

// Many children are created without a parent and get one when they are added to a layout. The
// controls appear in the row in the order they are added below.
KanbanToolbar::KanbanToolbar(QWidget* parent)
    : QWidget(parent)
    , layout_(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , titleBlock_(new QWidget)
    , back_(new QToolButton)
    , title_(new ElidedLabel(QStringLiteral("Kanban board")))
    , summary_(new ElidedLabel)
    , grouping_(new QButtonGroup(this))
    , order_(new QButtonGroup(this))
    , orderSections_(nullptr)
    , statusFilter_(new KanbanStatusFilterPicker)
    , searchField_(new KanbanSearchField)
    , searchControl_(new QWidget)
    , projectPicker_(new KanbanProjectPicker)
    , clearSearch_(new QPushButton(QStringLiteral("Clear search")))
{
    setObjectName(QStringLiteral("workspaceKanbanToolbar"));
    layout_->setContentsMargins(kPadding, 12, kPadding, 12);
    layout_->setSpacing(kSpacing);

    auto* titleRow = new QHBoxLayout(titleBlock_);
    titleRow->setContentsMargins(0, 0, 0, 0);
    back_->setObjectName(QStringLiteral("workspaceKanbanBackButton"));
    back_->setText(QStringLiteral("Back"));
    back_->setIconSize(QSize(kSymbolSize, kSymbolSize));
    back_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_->setCursor(Qt::PointingHandCursor);
    connect(back_, &QToolButton::clicked, this, &KanbanToolbar::backRequested);
    titleRow->addWidget(back_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_->setObjectName(QStringLiteral("workspaceKanbanTitle"));
    QFont titleFont = title_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    summary_->setObjectName(QStringLiteral("workspaceKanbanSummary"));
    texts->addWidget(title_);
    texts->addWidget(summary_);
    // The stretch gives the texts the width that the Back button leaves.
    titleRow->addLayout(texts, 1);
    layout_->addWidget(titleBlock_, 0, Qt::AlignTop);

    auto* controlsBlock = new QWidget;
    auto* controlsColumn = new QVBoxLayout(controlsBlock);
    controlsColumn->setContentsMargins(0, 0, 0, 0);
    // One row at the right that wraps when the width runs out.
    controls_ = new FlowLayout(nullptr, kSpacing, 8);
    FlowLayout* controls = controls_;
    controls->setRowAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The flow layout was made without a parent and gets its owner here.
    controlsColumn->addLayout(controls);
    SegmentButton* byStatus = segment(QStringLiteral("Status"), QStringLiteral("workspaceKanbanGroupingMode-status"),
                                      SegmentButton::Position::first);
    SegmentButton* byPriority =
        segment(QStringLiteral("Priority"), QStringLiteral("workspaceKanbanGroupingMode-priority"),
                SegmentButton::Position::last);
    controls->addWidget(segmentedGroup(QStringLiteral("Columns"), grouping_, byStatus, byPriority));
    // The text stays empty here because it depends on the column grouping; setValues() fills it
    // in.
    SegmentButton* sections = segment(QString(), QStringLiteral("workspaceKanbanOrderMode-secondaryGrouping"),
                                      SegmentButton::Position::first);
    orderSections_ = sections;
    SegmentButton* recent =
        segment(QStringLiteral("Recent activity"), QStringLiteral("workspaceKanbanOrderMode-recentActivity"),
                SegmentButton::Position::last);
    controls->addWidget(segmentedGroup(QStringLiteral("Order"), order_, sections, recent));
    controls->addWidget(statusFilter_);

    // This action and the separate clear button below emit the same request, and the text goes
    // away when the owner passes an empty query to setValues().
    connect(searchField_, &KanbanSearchField::clearRequested, this, &KanbanToolbar::clearQueryRequested);
    kanbanToolbarCaptioned(searchControl_, QStringLiteral("Search"), searchField_);
    controls->addWidget(searchControl_);
    controls->addWidget(projectPicker_);

    clearSearch_->setObjectName(QStringLiteral("workspaceKanbanClearSearchButton"));
    clearSearch_->setIconSize(QSize(kSymbolSize, kSymbolSize));
    clearSearch_->setFlat(true);
    clearSearch_->setCursor(Qt::PointingHandCursor);
    clearSearch_->setVisible(false);
    controlsColumn->addWidget(clearSearch_, 0, Qt::AlignRight);
    layout_->addWidget(controlsBlock, 1, Qt::AlignTop);

    // A button group sends idClicked for clicks but not for setChecked(), so setValues() can set
    // the modes without echoing them back as changes.
    connect(grouping_, &QButtonGroup::idClicked, this,
            [this](int id) { emit groupingModeChanged(id == 0 ? Grouping::status : Grouping::priority); });
    connect(order_, &QButtonGroup::idClicked, this,
            [this](int id) { emit orderModeChanged(id == 0 ? Order::secondaryGrouping : Order::recentActivity); });
    connect(statusFilter_, &KanbanStatusFilterPicker::filterChanged, this, &KanbanToolbar::statusFilterChanged);
    connect(projectPicker_, &KanbanProjectPicker::projectSelected, this, &KanbanToolbar::projectSelected);
    // Unlike idClicked, textChanged also fires when the text is set from code, so a new query
    // given to setValues() comes back once as queryChanged.
    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        clearSearch_->setVisible(!text.isEmpty());
        emit queryChanged(text);
    });
    connect(clearSearch_, &QPushButton::clicked, this, &KanbanToolbar::clearQueryRequested);
    refreshIcons();
    // Gives the children valid widths before the first resize event arrives.
    applyWidth(width());
}

int KanbanToolbar::searchFieldWidth(int innerWidth)
{
    // The percentage decides only in a middle range, about 910 to 1272 px in the wide layout and
    // 834 to 983 px in the stacked one; beyond it the bounds do. An inner width of 1500, for
    // example, gives 330 and is cut to 280.
    return innerWidth >= kWideMinWidth ? std::clamp(int(0.22 * innerWidth), 200, 280)
                                       : std::clamp(int(0.24 * innerWidth), 200, 236);
}

QString KanbanToolbar::orderModeLabel(ConversationKanbanOrderMode orderMode,
                                      ConversationKanbanGroupingMode groupingMode)
{
    if (orderMode == Order::recentActivity) {
        return QStringLiteral("Recent activity");
    }
    // Sections within a column use the property that the columns do not: status columns are
    // divided by priority, and priority columns by status.
    return groupingMode == Grouping::status ? QStringLiteral("Priority") : QStringLiteral("Status");
}

bool KanbanToolbar::isWideLayout() const
{
    // The layout's direction is the sole record of the current shape; applyWidth() sets it.
    return layout_->direction() == QBoxLayout::LeftToRight;
}

void KanbanToolbar::setValues(const Values& values)
{
    summary_->setText(values.summaryText);
    // Setting the same text again would move the caret while the user is typing in the middle of
    // the query.
    if (searchField_->text() != values.query) {
        // The caret goes to the end of a query the board hands over (a restored state).
        searchField_->setText(values.query);
        searchField_->setCursorPosition(int(values.query.size()));
    }
    grouping_->button(values.groupingMode == Grouping::status ? 0 : 1)->setChecked(true);
    order_->button(values.orderMode == Order::secondaryGrouping ? 0 : 1)->setChecked(true);
    // The label follows the grouping, so it has to be renewed even when the order mode stays the
    // same.
    orderSections_->setText(orderModeLabel(Order::secondaryGrouping, values.groupingMode));
    statusFilter_->setFilter(values.statusFilter);
    projectPicker_->setOptions(values.projectOptions, values.selectedProjectId, values.selectedProjectLabel);
    // The labels' widths may have changed what fits beside the title.
    applyWidth(width());
}

int KanbanToolbar::innerWidth(int width)
{
    return width - 2 * kPadding;
}

// The width the controls would need on one row. A control passed as leftOut adds no width of its
// own, but its gap still counts: with five controls shown there are four gaps either way.
int KanbanToolbar::controlsRowWidth(const QWidget* leftOut) const
{
    int total = 0;
    int shown = 0;
    for (int index = 0; index < controls_->count(); ++index) {
        const QWidget* control = controls_->itemAt(index)->widget();
        // isHidden() tells whether a control was hidden explicitly. isVisible() would be false for
        // all of them until the toolbar itself is on screen, and the sum would come out as zero.
        if (control != nullptr && !control->isHidden()) {
            total += control == leftOut ? 0 : controls_->itemAt(index)->sizeHint().width();
            ++shown;
        }
    }
    return total + std::max(0, shown - 1) * kSpacing;
}

int KanbanToolbar::titleBlockMinimumWidth() const
{
    // The Back button and the whole title; the summary may end in an ellipsis.
    const int titleText = int(std::ceil(QFontMetricsF(title_->font()).horizontalAdvance(title_->text()))) + 1;
    return back_->sizeHint().width() + titleBlock_->layout()->spacing() + titleText;
}

void KanbanToolbar::applyWidth(int width)
{
    const int inner = innerWidth(width);
    const bool wide = inner >= kWideMinWidth;
    layout_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // This comes before the row is measured, because the search control is part of the sums below.
    searchField_->setFixedWidth(searchFieldWidth(inner));
    // The project's name gives way first: the face takes what the other controls leave on the
    // row, so a long name ends in an ellipsis before the row wraps.
    const int titleMinimum = std::min(titleBlockMinimumWidth(), kTitleBlockWidth);
    // Side by side, the title's least width and one gap come off first; stacked, the controls have
    // the whole inner width.
    const int row = wide ? inner - kSpacing - titleMinimum : inner;
    // With a row of 900 px and 700 px taken by the other controls and the gaps, the face may use
    // 200 px. The picker applies its own bounds to the result. This has to precede the measurement
    // for the title, which includes the picker.
    projectPicker_->setFaceWidthLimit(row - controlsRowWidth(projectPicker_));
    if (wide) {
        // Beside the controls the title block takes what one row of controls leaves, at most its
        // full width and never less than the Back button and the title: the title and summary
        // ask for no width of their own, so without a width the block would shrink to nothing,
        // and at its full width it would push the last controls onto a second row and leave an
        // empty band under the title.
        const int room = inner - kSpacing - controlsRowWidth();
        // std::clamp needs its lower bound to be no greater than the upper one, which the std::min
        // above ensures even for a wide title font. A negative room yields the minimum.
        titleBlock_->setFixedWidth(std::clamp(room, titleMinimum, kTitleBlockWidth));
    } else {
        // The wide layout fixed both the least and the greatest width, so both must be set again
        // or the stacked title would keep its old width.
        titleBlock_->setMinimumWidth(0);
        titleBlock_->setMaximumWidth(kTitleBlockWidth);
    }
}

void KanbanToolbar::refreshIcons()
{
    back_->setIcon(
        TimelineIcon::icon(TimelineIcon::Kind::arrowBack, kSymbolSize, palette().color(QPalette::ButtonText)));
    clearSearch_->setIcon(
        TimelineIcon::icon(TimelineIcon::Kind::close, kSymbolSize, palette().color(QPalette::ButtonText)));
}

void KanbanToolbar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The icons are made with a palette colour and would keep the old one after a theme change.
    if (event->type() == QEvent::PaletteChange) {
        refreshIcons();
    }
}

void KanbanToolbar::resizeEvent(QResizeEvent* event)
{
    // Running this on each resize lets the toolbar switch shape in both directions as the width
    // crosses the threshold.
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
    // A pen 1 px wide is centred on its path, so the half-pixel inset keeps the whole outline
    // inside: at a width of 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

} // namespace quillory
