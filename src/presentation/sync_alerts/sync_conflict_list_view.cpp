/*
 * Shows the sync alerts as painted cards and turns pointer, keyboard and screen reader input into
 * two signals that carry an alert's id. Painting, hit tests and button rectangles read the same
 * card layouts from extents_, so rowsChanged() remeasures before anything else asks for a
 * position. Hover and press are held by row number and must be checked or reset when the cards
 * change, while the selection is held by card id. Mouse and screen reader presses both end in
 * press(), which decides whether a signal goes out.
 */
#include "presentation/sync_alerts/sync_conflict_list_view.h"

#include "application/sync_alerts/sync_conflict_card_list_model.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/sync_alerts/sync_conflict_card_painter.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quillory {

SyncConflictListView::SyncConflictListView(SyncConflictCardListModel& model, QWidget* parent)
    : ExactExtentItemView(extents_, {.padding = kPadding, .gapsBelongToRows = false, .revealMargin = 8}, parent)
    , model_(model)
    , extents_(model)
{
    setObjectName(QStringLiteral("syncConflictsList"));
    setAccessibleName(QStringLiteral("Sync alerts"));
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // Setting the font also measures, so cards the model already holds have layouts before the
    // view first asks for them.
    extents_.setFont(font());
    setModel(&model);
    followModel(model);
    spinner_.setStartValue(0.0);
    spinner_.setEndValue(360.0);
    spinner_.setDuration(900);
    // Loops until followBusyCards() stops it. One turn takes 900 ms, so the angle is 180 degrees
    // after 450 ms.
    spinner_.setLoopCount(-1);
    // Each step repaints the busy cards alone; paintEvent() then reads the new angle from
    // spinner_.
    connect(&spinner_, &QVariantAnimation::valueChanged, this, [this] {
        for (int row = 0; row < model_.rowCount(); ++row) {
            if (model_.at(row).isBusy()) {
                viewport()->update(entryRect(row));
            }
        }
    });
}

QString SyncConflictListView::cardKey(const QString& conflictId)
{
    return QStringLiteral("syncConflictCard-") + conflictId;
}

QString SyncConflictListView::buttonKey(Button button, const QString& conflictId)
{
    return (button == Button::open ? QStringLiteral("openSyncConflict-") : QStringLiteral("acknowledgeSyncConflict-")) +
           conflictId;
}

// Finds the button by building the key of each card's buttons and comparing, so no table of keys
// has to follow the model. A card whose layout has no such button gives none, even though its key
// matches.
std::optional<QRect> SyncConflictListView::buttonRect(const QString& key) const
{
    for (int row = 0; row < model_.rowCount(); ++row) {
        for (const Button button : {Button::open, Button::acknowledge}) {
            if (buttonKey(button, model_.at(row).id) != key) {
                continue;
            }
            const std::optional<QRectF> rect = extents_.layout(row).buttonRect(button);
            if (!rect) {
                return std::nullopt;
            }
            // The layout's rectangle is relative to the card, so it is moved by the card's place
            // in the viewport. Rounding goes outwards: a button at 10.5 with a width of 80 covers
            // 10 to 91, which loses no edge pixel.
            return rect->toAlignedRect().translated(entryRect(row).topLeft());
        }
    }
    return std::nullopt;
}

// Joins the card's texts with full stops, in the form "Title. Subtitle. Label: value.
// Explanation". An absent remote note or snapshot is left out entirely, so it adds no empty
// sentence.
QString SyncConflictListView::accessibleRowName(int row) const
{
    const SyncConflictCardContent& card = model_.at(row);
    QStringList parts{card.title, card.subtitle};
    for (const SyncConflictCardContent::MetaLine& line : card.metaLines) {
        parts << line.label + QStringLiteral(": ") + line.value;
    }
    if (card.remoteNote) {
        parts << *card.remoteNote;
    }
    for (const auto& section : {card.remoteSnapshot, card.localSnapshot}) {
        if (section) {
            parts << section->title + QStringLiteral(": ") + section->json;
        }
    }
    parts << card.explanation;
    return parts.join(QStringLiteral(". "));
}

std::vector<AccessibleRowPart> SyncConflictListView::accessibleRowParts(int row) const
{
    std::vector<AccessibleRowPart> parts;
    const SyncConflictCardLayout& layout = extents_.layout(row);
    const QString id = model_.at(row).id;
    for (const Button button : {Button::open, Button::acknowledge}) {
        if (const std::optional<QRectF> rect = layout.buttonRect(button)) {
            // This method is const but the press callback must call the non-const press(). The
            // callback holds the row by number and may run after the cards have changed, which is
            // why press() checks the range again.
            auto* self = const_cast<SyncConflictListView*>(this);
            parts.push_back({.role = QAccessible::Button,
                             .name = layout.buttonLabel(button),
                             .rect = rect->toAlignedRect().translated(entryRect(row).topLeft()),
                             .press = [self, row, button] { self->press(row, button); }});
        }
    }
    return parts;
}

// Brings everything derived from the rows up to date. The layouts come first, because
// updateGeometries() and later painting depend on their heights.
void SyncConflictListView::rowsChanged()
{
    extents_.remeasure();
    // The selection survives as long as its card is still in the model, even at another row, since
    // it is tied to the id.
    if (!selection_.dialogId().isEmpty() && model_.rowOf(selection_.dialogId()) < 0) {
        selection_.clear();
    }
    clampHoveredRow();
    // The old row number may now stand for another card, so the hover is dropped until the next
    // mouse move finds it again.
    hovered_ = {};
    updateGeometries();
    followBusyCards();
    viewport()->update();
}

// Keeps the animation running only while at least one card is busy, so an idle list isn't
// repainted by it.
void SyncConflictListView::followBusyCards()
{
    bool busy = false;
    for (int row = 0; row < model_.rowCount(); ++row) {
        busy = busy || model_.at(row).isBusy();
    }
    if (busy && spinner_.state() != QAbstractAnimation::Running) {
        spinner_.start();
    } else if (!busy) {
        spinner_.stop();
    }
}

void SyncConflictListView::paintEvent(QPaintEvent* event)
{
    const int count = model_.rowCount();
    if (count == 0) {
        return;
    }
    QPainter painter(viewport());
    const AppThemeData& theme = AppAppearance::themeOf(this);
    const QRect area = event->rect();
    // A dirty area that starts at 0 is looked up at 16, below the top padding. A negative lookup
    // result becomes row 0, so the loop never starts below the first card.
    const int first = std::max(0, rowAtViewportY(std::max(kPadding, area.top())));
    for (int row = first; row < count; ++row) {
        const QRect entry = entryRect(row);
        // Cards lie in order from top to bottom, so the first one below the dirty area ends the
        // painting.
        if (entry.top() > area.bottom()) {
            break;
        }
        const SyncConflictCardLayout& layout = extents_.layout(row);
        const SyncConflictCardContent& card = model_.at(row);
        SyncConflictCardPainter::State state;
        if (hovered_.row == row) {
            state.hoveredButton = hovered_.button;
        }
        if (const std::optional<SearchTextRange> range = selection_.rangeFor(card.id, int(layout.text().size()))) {
            state.selection = std::make_pair(range->start, range->end);
        }
        state.spinnerAngle = spinner_.currentValue().toReal();
        // Only the current row's card shows focus, and only while the list itself has it.
        state.hasFocus = hasFocus() && currentIndex().row() == row;
        SyncConflictCardPainter::paint(painter, entry, layout, card, theme, state);
    }
}

// Gives row -1 off the cards, a row without a button on the rest of a card, and both on a button.
// A busy card's buttons are still hit, so callers check isBusy() themselves.
SyncConflictListView::Hit SyncConflictListView::hitAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        return {};
    }
    Hit hit{index.row(), std::nullopt};
    const QPointF local = QPointF(point - entryRect(index.row()).topLeft());
    for (const Button button : {Button::open, Button::acknowledge}) {
        const std::optional<QRectF> rect = extents_.layout(index.row()).buttonRect(button);
        if (rect && rect->contains(local)) {
            hit.button = button;
        }
    }
    return hit;
}

// The single gate for button presses: a row out of range, a busy card, or an acknowledge on a card
// that doesn't allow it does nothing.
void SyncConflictListView::press(int row, Button button)
{
    if (row < 0 || row >= model_.rowCount() || model_.at(row).isBusy()) {
        return;
    }
    // Copied before the signal, because a receiver may change the cards while the id is still in
    // use.
    const QString id = model_.at(row).id;
    if (button == Button::open) {
        emit openRequested(id);
    } else if (model_.at(row).canAcknowledge) {
        emit acknowledgeRequested(id);
    }
}

void SyncConflictListView::setHovered(Hit hit)
{
    if (hit.row == hovered_.row && hit.button == hovered_.button) {
        return;
    }
    // Both the card being left and the one being entered need a repaint. Either row may be -1,
    // which the range check skips.
    for (const int row : {hovered_.row, hit.row}) {
        if (row >= 0 && row < model_.rowCount()) {
            viewport()->update(entryRect(row));
        }
    }
    hovered_ = hit;
    setHoveredRow(hit.row);
}

// Runs the change and repaints the card that held the selection before and the one that holds it
// after. The old id has to be read first, since the change may replace or clear it.
void SyncConflictListView::setSelection(const std::function<void(DialogCardTextSelection&)>& change)
{
    const QString before = selection_.dialogId();
    change(selection_);
    for (const QString& id : {before, selection_.dialogId()}) {
        const int row = id.isEmpty() ? -1 : model_.rowOf(id);
        if (row >= 0) {
            viewport()->update(entryRect(row));
        }
    }
}

// Empty when nothing is selected or the selected card has left the model.
QString SyncConflictListView::selectedText() const
{
    const int row = selection_.dialogId().isEmpty() ? -1 : model_.rowOf(selection_.dialogId());
    return row < 0 ? QString() : selection_.textOf(extents_.layout(row).text());
}

// A left press has three outcomes on a card: on a button it is remembered for the release, on text
// it starts a selection, and elsewhere it only makes the card current.
void SyncConflictListView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint point = event->position().toPoint();
    // A press anywhere clears the selection; one on a card's text starts the next.
    setSelection([](DialogCardTextSelection& selection) { selection.clear(); });
    selecting_ = false;
    pressed_ = {};
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const Hit hit = hitAt(point);
    if (hit.row < 0) {
        return;
    }
    setCurrentIndex(model()->index(hit.row, 0));
    if (hit.button) {
        pressed_ = hit;
        return;
    }
    const QPointF local = QPointF(point - entryRect(hit.row).topLeft());
    if (const std::optional<int> offset = extents_.layout(hit.row).offsetAt(local, false)) {
        selecting_ = true;
        pressed_ = hit;
        setSelection([&](DialogCardTextSelection& selection) { selection.start(model_.at(hit.row).id, *offset); });
    }
}

void SyncConflictListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press, so handling it as a press lets two
    // quick clicks on a button count as two.
    mousePressEvent(event);
}

void SyncConflictListView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The cards may change during a drag, so the remembered row is checked before its layout is
    // used.
    if (selecting_ && pressed_.row >= 0 && pressed_.row < model_.rowCount()) {
        // The selection follows the pointer beyond the text, on the card it started on.
        const QPointF local = QPointF(point - entryRect(pressed_.row).topLeft());
        if (const std::optional<int> offset = extents_.layout(pressed_.row).offsetAt(local, true)) {
            setSelection([&](DialogCardTextSelection& selection) { selection.extendTo(*offset); });
        }
    }
    const Hit hit = hitAt(point);
    setHovered(hit);
    // A busy card's button keeps the arrow cursor, matching press(), which ignores it.
    const bool enabled = hit.button && !model_.at(hit.row).isBusy();
    const bool overText =
        hit.row >= 0 && !hit.button &&
        extents_.layout(hit.row).offsetAt(QPointF(point - entryRect(hit.row).topLeft()), false).has_value();
    viewport()->setCursor(enabled ? Qt::PointingHandCursor : overText ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void SyncConflictListView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Taken and reset before press() runs, so no later release can use the same press again. After
    // a text drag it holds no button, and the method returns below.
    const Hit pressed = std::exchange(pressed_, {});
    selecting_ = false;
    if (event->button() != Qt::LeftButton || !pressed.button) {
        return;
    }
    const Hit released = hitAt(event->position().toPoint());
    // The release must be on the same button of the same row: pressing open and letting go over
    // acknowledge does nothing, so sliding off cancels the press.
    if (released.row == pressed.row && released.button == pressed.button) {
        press(pressed.row, *pressed.button);
    }
}

void SyncConflictListView::leaveEvent(QEvent* event)
{
    // An empty hit has row -1, which clears the hover and repaints the card that had it.
    setHovered({});
    QAbstractItemView::leaveEvent(event);
}

void SyncConflictListView::keyPressEvent(QKeyEvent* event)
{
    // Without selected text the copy shortcut goes on to the base class.
    if (event->matches(QKeySequence::Copy) && !selectedText().isEmpty()) {
        QGuiApplication::clipboard()->setText(selectedText());
        event->accept();
        return;
    }
    // With text selected, Escape only clears it and is used up. The next Escape is ignored here,
    // so Qt passes it to the parent.
    if (event->key() == Qt::Key_Escape && !selection_.isEmpty()) {
        setSelection([](DialogCardTextSelection& selection) { selection.clear(); });
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // The page closes on Escape.
        event->ignore();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

} // namespace quillory
