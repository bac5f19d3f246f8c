/*
 * Shows one task as a tab and turns clicks, the context menu and drags into the callbacks given by
 * setTask. The record, the selection and the actions are stored together there, and sizing, button
 * places and painting are all derived from them. Callbacks may show the strip again and replace
 * the actions while one of them runs, so they are copied before they are called. A left press only
 * arms the tab: the release selects it, or a long enough move disarms it and starts a drag.
 */
#include "presentation/notepad/notepad_task_tab.h"

#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/notepad/notepad_compact_icon_button.h"
#include "presentation/notepad/notepad_pin_button.h"
#include "presentation/notepad/notepad_symbols.h"
#include "presentation/notepad/notepad_tab_border.h"
#include "presentation/notepad/notepad_task_drag.h"
#include "presentation/notepad/notepad_task_drag_card.h"
#include "presentation/notepad/notepad_task_status_dot.h"
#include "presentation/shared/accessibility/accessible_traits.h"
#include "presentation/widgets/highlighted_text_painter.h"
#include "presentation/widgets/overflow_text_hover_hint.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quillory {
namespace {

constexpr int kDotLeft = 10;
constexpr int kDotSize = 8;
// The title starts after the dot and a gap of 6: 10 + 8 + 6 = 24.
constexpr int kTitleLeft = kDotLeft + kDotSize + 6;
constexpr int kCloseSize = 16;
constexpr int kCloseRight = 5;
constexpr int kPinGap = 4;

} // namespace

NotepadTaskTab::NotepadTaskTab(const WorkspaceQuickSearchService* quickSearch, QWidget* parent)
    : QWidget(parent)
    , quickSearch_(quickSearch)
    , unpin_(new NotepadPinButton(QString(), this))
    , close_(new NotepadCompactIconButton(
          QString(), QStringLiteral("Close tab"),
          [](QPainter& painter, const QRectF& box, const QColor& color) { NotepadSymbols::close(painter, box, color); },
          kCloseSize, 12, this))
    , titleHint_(new OverflowTextHoverHint(*this, OverflowTextHoverHint::Placement::below))
{
    setFixedHeight(kHeight);
    setMouseTracking(true);
    // Makes Qt send the hover events that event() uses for the title hint and the hover fill.
    setAttribute(Qt::WA_Hover);
    AccessibleTraits::setRole(*this, QAccessible::PageTab);
    // The handlers look up actions_ when they fire, so new actions from setTask need no new
    // connections.
    connect(this, &NotepadTaskTab::activated, this, [this] { run(actions_.select); });
    connect(unpin_, &QAbstractButton::clicked, this, [this] { run(actions_.unpin); });
    connect(close_, &QAbstractButton::clicked, this, [this] { run(actions_.close); });
}

// An action that is not set is empty and is skipped.
void NotepadTaskTab::run(const std::function<void()>& action)
{
    // A copy runs: what the action does shows the strip again, which gives the tab new actions.
    if (const std::function<void()> running = action) {
        running();
    }
}

void NotepadTaskTab::setTask(const ConversationListOrderRecord& record, bool selected, Actions actions)
{
    // Compared before record_ and selected_ are overwritten below; afterwards there would be no
    // difference to find.
    const bool resized = record.derivedTitle != record_.derivedTitle || record.pinned != record_.pinned ||
                         selected != selected_ || record.id != record_.id;
    record_ = record;
    selected_ = selected;
    actions_ = std::move(actions);
    setObjectName(QStringLiteral("notepadHorizontalTask-") + record.id);
    unpin_->setObjectName(QStringLiteral("notepadUnpinTask-") + record.id);
    close_->setObjectName(QStringLiteral("notepadCloseTask-") + record.id);
    setAccessibleName(record.derivedTitle);
    setAccessibleDescription(selected ? QStringLiteral("Selected tab") : QStringLiteral("Tab"));
    AccessibleTraits::setSelected(*this, selected);
    // A pinned task shows its pin only while it can be unpinned from here.
    unpin_->setVisible(record.pinned && bool(actions_.unpin));
    close_->setEnabled(bool(actions_.close));
    if (resized) {
        updateGeometry();
    }
    // The pin stands at the end of the title, which moves with its text and weight even when the
    // tab keeps its size and no resize event comes.
    placeButtons();
    update();
}

QFont NotepadTaskTab::titleFont() const
{
    QFont font = this->font();
    font.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
    return font;
}

QSize NotepadTaskTab::sizeHint() const
{
    // Room for the pin is kept for every pinned task, even while its button is hidden because
    // there is no unpin action.
    const int reserved = kReservedWidth + (record_.pinned ? kPinnedReservedWidth : 0);
    // Measured in the selected tab's weight, so that selecting a tab never moves the others.
    QFont selectedFont = font();
    selectedFont.setWeight(QFont::DemiBold);
    // Rounded up so that a fraction of a pixel does not cut the title: 100.2 becomes 101.
    const int title = int(std::ceil(QFontMetricsF(selectedFont).horizontalAdvance(record_.derivedTitle)));
    return {std::clamp(reserved + title, kMinWidth, kMaxWidth), kHeight};
}

// The room the title may take, not the width of its text. It is held at 0 when the tab is narrower
// than its reserved parts.
int NotepadTaskTab::titleWidth() const
{
    return std::max(0, width() - kReservedWidth - (record_.pinned ? kPinnedReservedWidth : 0));
}

bool NotepadTaskTab::isTitleElided() const
{
    return HighlightedTextPainter::isElided(titleFont(), record_.derivedTitle, titleWidth());
}

// Covers the text as shown, in the current weight. A title 80.3 wide gets 81 in a room of 120, but
// only 60 in a room of 60.
QRect NotepadTaskTab::titleRect() const
{
    const qreal advance = QFontMetricsF(titleFont()).horizontalAdvance(record_.derivedTitle);
    const int shown = std::min(titleWidth(), int(std::ceil(advance)));
    return {kTitleLeft, 0, shown, height()};
}

void NotepadTaskTab::placeButtons()
{
    close_->move(width() - kCloseRight - kCloseSize, (height() - kCloseSize) / 2);
    const QRect title = titleRect();
    // QRect::right() is the last pixel inside, hence the 1. A title from 24 with a width of 81
    // ends at 104, so the pin starts at 105 plus the gap of 4, at 109.
    unpin_->move(title.right() + 1 + kPinGap, (height() - NotepadPinButton::kSize) / 2);
}

void NotepadTaskTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void NotepadTaskTab::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (dragging_) {
        // Left behind by its dragged card.
        painter.setOpacity(0.4);
    }
    // The tab's shape begins 2 pixels below the widget's top, and the dot and title are centred on
    // this box, not on the whole widget.
    const QRectF box = QRectF(rect()).adjusted(0, 2, 0, 0);
    const bool hovered = underMouse();
    QColor fill = Qt::transparent;
    if (selected_) {
        fill = theme.scheme.surface;
    } else if (hovered) {
        fill = AppColorMath::withOpacity(theme.scheme.onSurface, 0.06);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(NotepadTabBorder::outerPath(box));
    // From here on the outline, the top edge, the dot and the title are kept inside the tab's
    // shape.
    painter.setClipPath(NotepadTabBorder::outerPath(box));
    NotepadTabBorder::paint(
        painter, box, QPen(selected_ ? theme.interactiveSurfaceOutlineColor(0.35) : theme.scheme.outlineVariant, 1));
    if (selected_) {
        // The selected tab's top edge in the primary colour, so it reads at a glance.
        painter.setPen(QPen(theme.scheme.primary, 2));
        painter.drawLine(QPointF(box.left() + 3, box.top() + 1), QPointF(box.right() - 3, box.top() + 1));
    }
    NotepadTaskStatusDot::paint(painter, QRectF(kDotLeft, box.center().y() - kDotSize / 2.0, kDotSize, kDotSize),
                                record_.status, record_.openDialogCount);
    const QFont font = titleFont();
    const qreal lineHeight = QFontMetricsF(font).height();
    const QRectF title(kTitleLeft, box.center().y() - lineHeight / 2, titleWidth(), lineHeight);
    // Matches are looked up by the entry id built from the task's id; without a quick search the
    // title is drawn plain.
    const std::vector<TextMatchHighlight> highlights =
        quickSearch_ != nullptr ? WorkspaceEntryHighlights::quickSearch(
                                      *quickSearch_, WorkspaceQuickSearchService::notepadTaskTitleEntryId(record_.id))
                                : std::vector<TextMatchHighlight>();
    HighlightedTextPainter::draw(painter, title, font, theme.scheme.onSurface, record_.derivedTitle, highlights, 1);
}

bool NotepadTaskTab::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        // A cut title has its own hint; a title that fits needs none.
        event->accept();
        return true;
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // The hint covers the title's whole room, so it also reacts to the space beside a short
        // title, and is told whether the text is cut. The event still goes on to the base class.
        titleHint_->hover(QRect(titleRect().left(), 0, titleWidth(), height()), record_.derivedTitle, isTitleElided());
        update();
        break;
    case QEvent::HoverLeave:
        titleHint_->leave();
        update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void NotepadTaskTab::leaveEvent(QEvent* event)
{
    titleHint_->leave();
    QWidget::leaveEvent(event);
}

// The base handler is not called: it would ignore the event and hand the press to the parent, and
// the tab needs the moves and the release that follow.
void NotepadTaskTab::mousePressEvent(QMouseEvent* event)
{
    titleHint_->leave();
    if (event->button() == Qt::RightButton) {
        // A copy: showing the menu may give the tab new actions while this one runs.
        if (const std::function<void(QPoint)> contextMenu = actions_.contextMenu) {
            contextMenu(event->globalPosition().toPoint());
        }
        return;
    }
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressPosition_ = event->position().toPoint();
    }
}

void NotepadTaskTab::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ || !actions_.draggable ||
        (event->position().toPoint() - pressPosition_).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    // Disarmed before the drag, so that a later release is not taken for a click and further moves
    // start no second drag.
    pressed_ = false;
    startDrag();
}

void NotepadTaskTab::startDrag()
{
    auto* drag = new QDrag(window());
    drag->setMimeData(notepad_task_drag::mimeDataFor(record_.id));
    // Drawn before dragging_ is set and before dragStarted runs, while record_ is still the
    // pressed task's.
    const QPixmap card = NotepadTaskDragCard::render(record_, *this);
    drag->setPixmap(card);
    drag->setHotSpot(NotepadTaskDragCard::hotSpot(card, pressPosition_));
    // Copied now, since the tab may get other actions or be destroyed during the drag. The end is
    // reported even when the tab is gone, so whoever was told of the start also hears of the end.
    const std::function<void(bool)> ended = actions_.dragEnded;
    QPointer<NotepadTaskTab> self(this);
    dragging_ = true;
    update();
    run(actions_.dragStarted);
    // Blocks in its own event loop until the drop or the cancel; only a drop taken as a move
    // counts as accepted.
    const Qt::DropAction result = drag->exec(Qt::MoveAction);
    drag->deleteLater();
    if (self) {
        self->dragging_ = false;
        self->update();
    }
    if (ended) {
        ended(result == Qt::MoveAction);
    }
}

void NotepadTaskTab::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs press and release on the tab: letting go outside it cancels, and after a drag
    // pressed_ is already false.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) {
        run(actions_.select);
    }
}

} // namespace quillory
