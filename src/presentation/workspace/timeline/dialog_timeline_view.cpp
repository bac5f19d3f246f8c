/*
 * Shows the prompt timeline as a scrolling list of notes, hint and dialog rows and turns mouse,
 * keyboard and accessibility input on them into signals. The delegate's card layout, made from a
 * row's rectangle and entry, tells where the parts are, so attachment hits, tooltips and
 * accessible parts read the same geometry. A press records the row, part and tile under the
 * pointer, moves extend a text selection, and the release compares itself with that record to
 * decide what was clicked. Hovering a tile drives an animation whose changes set the buttons of
 * the attachment strip. After the model's rows change, rowsChanged() has to run so that stale
 * extents are dropped.
 */
#include "presentation/workspace/timeline/dialog_timeline_view.h"

#include "application/services/attachments/attachment_import_activity.h"
#include "application/workspace/pane/dialog_attachment_feed.h"
#include "application/workspace/pane/dialog_body_text.h"
#include "presentation/widgets/circular_progress_indicator.h"
#include "presentation/workspace/attachments/attachment_thumbnail_cache.h"
#include "presentation/workspace/attachments/attachment_tile_hover_animation.h"
#include "presentation/workspace/timeline/dialog_card_attachment_strip.h"
#include "presentation/workspace/timeline/dialog_prompt_preview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QVariantAnimation>

namespace quillory {
namespace {

using Part = DialogTimelineDelegate::Part;
using TimelineKind = DialogTimelineEntry::Kind;

// The farthest, in pixels, that the pointer may stray from its press for the release to count as a
// click on a card or a link.
constexpr qreal kClickSlop = 4;

// These parts act when press and release fall on the same one. Part::attachments is left out
// because a press on the strip is remembered in pressedTile_ and handled on its own.
bool isButton(Part part)
{
    switch (part) {
    case Part::statusBadge:
    case Part::expandButton:
    case Part::historyButton:
    case Part::deleteButton:
    case Part::reorderButton:
    case Part::copyButton:
    case Part::copyMenuButton:
        return true;
    default:
        return false;
    }
}

} // namespace

// The base class is built before extents_, so its constructor cannot ask the extents for rows yet.
// The metrics take the font the view has at this moment.
DialogTimelineView::DialogTimelineView(DialogTimelineModel& model, QWidget* parent)
    : ExactExtentItemView(extents_,
                          {.padding = DialogTimelineExtents::kPadding,
                           .gapsBelongToRows = false,
                           .revealMargin = DialogTimelineExtents::kPadding},
                          parent)
    , model_(model)
    , extents_(model, DialogTimelineLayoutMetrics(font()))
    , delegate_(new DialogTimelineDelegate(extents_, this))
    , tileHover_(new AttachmentTileHoverAnimation(this))
    , importSpin_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("workspaceDialogTimelineLazy"));
    setAccessibleName(QStringLiteral("Prompt timeline"));
    // The delegate gets the address, not a copy, so a change of selection_ needs only a repaint to
    // show.
    delegate_->setTextSelection(&selection_);
    setItemDelegate(delegate_);
    setModel(&model);
    followModel(model);
    // A scroll bar emits actionTriggered for the user's slider actions but not for setValue(), so
    // scrolling done by code is not reported as the user's.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { emit userScrolled(); });
    connect(tileHover_, &AttachmentTileHoverAnimation::changed, this, &DialogTimelineView::syncTileButtons);
    importSpin_->setStartValue(0.0);
    importSpin_->setEndValue(1.0);
    importSpin_->setDuration(CircularProgressIndicator::revolutionMs);
    // -1 repeats the turn until syncImportSpinner() stops it.
    importSpin_->setLoopCount(-1);
    connect(importSpin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& turn) {
        delegate_->setImportSpinnerTurn(turn.toReal());
        repaintImportSpinners();
    });
}

DialogTimelineView::~DialogTimelineView() = default;

void DialogTimelineView::setActiveDialogId(const std::optional<QString>& dialogId)
{
    delegate_->setActiveDialogId(dialogId);
    // Two cards can change their look, the one active before and the new one, so the whole
    // viewport is painted.
    viewport()->update();
}

void DialogTimelineView::setDropTargetDialogId(const std::optional<QString>& dialogId)
{
    delegate_->setDropTargetDialogId(dialogId);
    // The drop look spills its glow beside the card.
    viewport()->update();
}

// Both the stored pointer and the lambda refer to the caller's object, so it must live as long as
// the view uses it.
void DialogTimelineView::setImportActivity(const AttachmentImportActivity& activity)
{
    importActivity_ = &activity;
    delegate_->setImportActivity(
        [&activity](const QString& dialogId) { return activity.isLoadingForDialog(dialogId); });
    connect(&activity, &AttachmentImportActivity::changed, this, [this](const QString& dialogId) {
        syncImportSpinner();
        const int row = rowOfDialog(dialogId);
        if (row >= 0) {
            viewport()->update(entryRect(row));
        }
    });
    // The signal tells only of later changes; imports already running when the activity is set are
    // picked up here.
    syncImportSpinner();
}

// Goes through the rows of the model, not only those in view, and ends at the first card that is
// importing. The animation thus runs while at least one such card is in the list, and is stopped
// otherwise.
void DialogTimelineView::syncImportSpinner()
{
    bool importing = false;
    for (int row = 0; row < model_.rowCount() && !importing; ++row) {
        const DialogTimelineEntry& entry = model_.at(row);
        importing = entry.kind == TimelineKind::dialog && delegate_->isImporting(entry.item().dialog.id);
    }
    if (importing && importSpin_->state() != QAbstractAnimation::Running) {
        importSpin_->start();
    } else if (!importing) {
        importSpin_->stop();
    }
}

// Runs at each step of the animation, so it asks for a repaint of just the spinners in view and
// not of their whole cards.
void DialogTimelineView::repaintImportSpinners()
{
    const QRect area = viewport()->rect();
    // The rows begin below a padding, so the search starts no higher than that; a negative answer
    // falls back to row 0.
    for (int row = std::max(0, rowAtViewportY(std::max(geometry().padding, area.top()))); row < model_.rowCount();
         ++row) {
        const QRect rect = entryRect(row);
        if (rect.top() > area.bottom()) {
            break;
        }
        const DialogTimelineEntry& entry = model_.at(row);
        if (entry.kind == TimelineKind::dialog && delegate_->isImporting(entry.item().dialog.id)) {
            // One pixel is added on each side, so a 14 pixel spinner that lies on whole pixels
            // repaints 16 by 16.
            viewport()->update(delegate_->cardLayout(rect, entry).importSpinner.toAlignedRect().adjusted(-1, -1, 1, 1));
        }
    }
}

void DialogTimelineView::setConversationId(const QString& conversationId)
{
    delegate_->setConversationId(conversationId);
}

void DialogTimelineView::remeasure()
{
    // The measurements go first, because rowsChanged() at once updates the geometry from the
    // extents.
    extents_.invalidateMeasurements();
    rowsChanged();
}

void DialogTimelineView::setCardAttachments(DialogAttachmentFeed& feed, AttachmentThumbnailCache& thumbnails)
{
    // The view owns the strip and the delegate is lent a plain pointer to it, so a new strip has
    // to be handed to the delegate straight away.
    attachmentStrip_ = std::make_unique<DialogCardAttachmentStrip>(feed, thumbnails);
    delegate_->setAttachmentStrip(attachmentStrip_.get());
    connect(&feed, &DialogAttachmentFeed::changed, this, [this](const QString& dialogId) {
        const int row = rowOfDialog(dialogId);
        if (row >= 0) {
            viewport()->update(entryRect(row));
        }
    });
    // This signal is not tied to a row, so a thumbnail change paints the whole viewport, while a
    // change of the feed paints one card.
    connect(&thumbnails, &AttachmentThumbnailCache::thumbnailsChanged, viewport(), qOverload<>(&QWidget::update));
    viewport()->update();
}

std::vector<AttachmentStripTile> DialogTimelineView::attachmentTiles(const QString& dialogId) const
{
    const int row = rowOfDialog(dialogId);
    if (row < 0) {
        return {};
    }
    return delegate_->cardLayout(entryRect(row), model_.at(row)).attachmentTiles.tiles;
}

std::optional<QRect> DialogTimelineView::attachmentTileRect(const QString& dialogId, int tileIndex) const
{
    const int row = rowOfDialog(dialogId);
    if (row < 0) {
        return std::nullopt;
    }
    // The rectangles are in viewport coordinates, as entryRect() is, and may lie outside the
    // visible area.
    const std::vector<QRect> rects = delegate_->cardLayout(entryRect(row), model_.at(row)).attachmentTiles.rects;
    if (tileIndex < 0 || tileIndex >= int(rects.size())) {
        return std::nullopt;
    }
    return rects[std::size_t(tileIndex)];
}

// Gives nothing for notes, hints and rows out of range. Buttons are offered to the hit test only
// on the hovered tile, so the same point can mean the tile before the hover and a button after it.
std::optional<AttachmentStripHit> DialogTimelineView::attachmentHitAt(int row, const QPoint& point) const
{
    const DialogTimelineEntry* entry = entryAt(row);
    if (attachmentStrip_ == nullptr || entry == nullptr || entry->kind != TimelineKind::dialog) {
        return std::nullopt;
    }
    const DialogCardAttachmentStrip::Tiles tiles = delegate_->cardLayout(entryRect(row), *entry).attachmentTiles;
    std::optional<int> buttonsOn;
    // The hovered index dates from an earlier mouse event and the strip may have changed since, so
    // it is checked against the tiles as they are now.
    if (hoveredTileDialogId_ == entry->item().dialog.id && hoveredTileIndex_ >= 0 &&
        hoveredTileIndex_ < int(tiles.tiles.size()) &&
        tiles.tiles[std::size_t(hoveredTileIndex_)].kind == AttachmentStripTile::Kind::attachment) {
        buttonsOn = hoveredTileIndex_;
    }
    return AttachmentStripLayout::hitAt(tiles.rects, buttonsOn, point);
}

void DialogTimelineView::setHoveredTile(const QString& dialogId, int tileIndex)
{
    if (dialogId == hoveredTileDialogId_ && tileIndex == hoveredTileIndex_) {
        return;
    }
    // An index of -1 means no tile. The id is cleared with it, so a repeated call without a hover
    // matches the stored pair and returns early.
    hoveredTileDialogId_ = tileIndex >= 0 ? dialogId : QString();
    hoveredTileIndex_ = tileIndex;
    // The counting tile has no buttons.
    bool showsButtons = false;
    if (tileIndex >= 0) {
        const std::vector<AttachmentStripTile> tiles = attachmentTiles(dialogId);
        showsButtons = tileIndex < int(tiles.size()) &&
                       tiles[std::size_t(tileIndex)].kind == AttachmentStripTile::Kind::attachment;
    }
    // The key is the dialog id, a slash and the tile index, such as "d7/2", and syncTileButtons()
    // takes it apart again. An empty key stands for no buttons.
    tileHover_->setHoveredKey(showsButtons ? dialogId + QLatin1Char('/') + QString::number(tileIndex) : QString());
}

// Takes the tile and the progress from the animation and not from the hovered tile, so the strip
// shows the buttons the animation is on at this step.
void DialogTimelineView::syncTileButtons()
{
    if (attachmentStrip_ == nullptr) {
        return;
    }
    // Read before setButtons() replaces it; otherwise the card that loses its buttons would not be
    // painted again.
    const QString previous = attachmentStrip_->buttons().dialogId;
    const QString& key = tileHover_->key();
    // Searched from the end, so an id that holds a slash itself stays whole: "a/b/2" gives "a/b"
    // and 2. An empty key gives -1 and leaves the default buttons.
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
    DialogCardAttachmentStrip::Buttons buttons;
    if (slash > 0) {
        buttons.dialogId = key.left(slash);
        buttons.tileIndex = key.mid(slash + 1).toInt();
        buttons.progress = tileHover_->progress();
    }
    attachmentStrip_->setButtons(buttons);
    // Only the rows whose buttons move are painted again.
    for (const QString& dialogId : {previous, buttons.dialogId}) {
        const int row = dialogId.isEmpty() ? -1 : rowOfDialog(dialogId);
        if (row >= 0) {
            viewport()->update(entryRect(row));
        }
    }
}

void DialogTimelineView::emitAttachmentRequest(const QString& dialogId, const AttachmentStripHit& hit)
{
    const std::vector<AttachmentStripTile> tiles = attachmentTiles(dialogId);
    // The tiles are read anew here, so the index of the hit is checked against them before use.
    if (hit.index < 0 || hit.index >= int(tiles.size())) {
        return;
    }
    const AttachmentStripTile& tile = tiles[std::size_t(hit.index)];
    emit attachmentActionRequested(dialogId, tile.attachmentId, AttachmentStripModel::actionFor(tile, hit.target));
}

// The offset counts in the text as displayed, which is what the selection works in; the offset
// sent with cardClicked() counts in the source text instead. The point is first moved from
// viewport to text coordinates.
std::optional<int> DialogTimelineView::textOffsetAt(int row, const QPoint& point) const
{
    const DialogTimelineEntry* entry = entryAt(row);
    if (entry == nullptr || entry->kind != TimelineKind::dialog) {
        return std::nullopt;
    }
    const DialogTimelineDelegate::CardLayout layout = delegate_->cardLayout(entryRect(row), *entry);
    return delegate_->preview(*entry, layout)->displayOffsetAt(QPointF(point) - layout.text.topLeft(), true);
}

// Keeps the dialog id from before the change, since a selection that starts on another card also
// alters the card that loses it. When both ids are the same the row is asked to update twice,
// which Qt merges into one paint.
void DialogTimelineView::setSelection(const std::function<void(DialogCardTextSelection&)>& change)
{
    const QString before = selection_.dialogId();
    change(selection_);
    // Only the cards whose selection changed are painted again.
    for (const QString& dialogId : {before, selection_.dialogId()}) {
        const int row = dialogId.isEmpty() ? -1 : rowOfDialog(dialogId);
        if (row >= 0) {
            viewport()->update(entryRect(row));
        }
    }
}

// Cuts the selection out of the displayed text, because its offsets count there. With no
// selection, or a dialog that has left the model, the row is -1, entryAt() returns null and the
// result is empty.
QString DialogTimelineView::selectedText() const
{
    const int row = selection_.dialogId().isEmpty() ? -1 : rowOfDialog(selection_.dialogId());
    const DialogTimelineEntry* entry = entryAt(row);
    if (entry == nullptr) {
        return {};
    }
    const DialogTimelineDelegate::CardLayout layout = delegate_->cardLayout(entryRect(row), *entry);
    return selection_.textOf(delegate_->preview(*entry, layout)->displayText());
}

void DialogTimelineView::keyPressEvent(QKeyEvent* event)
{
    // Copy and Escape are used up here only when there is a selection to act on; without one they
    // go on to the base class.
    if (event->matches(QKeySequence::Copy) && !selectedText().isEmpty()) {
        QGuiApplication::clipboard()->setText(selectedText());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && !selection_.isEmpty()) {
        setSelection([](DialogCardTextSelection& selection) { selection.clear(); });
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

// The extents are dropped first, because the steps after it read row geometry. The selection is
// cleared directly and not through setSelection(), as the whole viewport is painted anyway.
void DialogTimelineView::rowsChanged()
{
    extents_.invalidate();
    if (!selection_.dialogId().isEmpty() && rowOfDialog(selection_.dialogId()) < 0) {
        selection_.clear();
    }
    clampHoveredRow();
    updateGeometries();
    viewport()->update();
    if (importActivity_ != nullptr) {
        syncImportSpinner();
    }
}

// Returns null for a row outside the model, -1 included, so a failed lookup can be passed straight
// in. The pointer leads to the model's entry, so it must not be kept across a change of the model.
const DialogTimelineEntry* DialogTimelineView::entryAt(int row) const
{
    return row >= 0 && row < model_.rowCount() ? &model_.at(row) : nullptr;
}

int DialogTimelineView::rowOfDialog(const QString& dialogId) const
{
    return model_.rowOf(dialogId);
}

// Gives the card's full rectangle in screen coordinates, even where it runs past the viewport, but
// nothing when the card is wholly out of view.
std::optional<QRect> DialogTimelineView::globalCardRect(const QString& dialogId) const
{
    const int row = rowOfDialog(dialogId);
    if (row < 0) {
        return std::nullopt;
    }
    const QRect rect = entryRect(row);
    if (!rect.intersects(viewport()->rect())) {
        return std::nullopt;
    }
    return QRect(viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

std::optional<QRect> DialogTimelineView::globalPartRect(const QString& dialogId, Part part) const
{
    const int row = rowOfDialog(dialogId);
    if (row < 0) {
        return std::nullopt;
    }
    const DialogTimelineDelegate::CardLayout layout = delegate_->cardLayout(entryRect(row), model_.at(row));
    QRectF rect;
    // Parts without a case of their own, such as Part::attachments, get the rectangle of the whole
    // card.
    switch (part) {
    case Part::reorderButton:
        rect = layout.reorderButton;
        break;
    case Part::copyButton:
        rect = layout.copyButton;
        break;
    case Part::copyMenuButton:
        rect = layout.copyMenuButton;
        break;
    case Part::statusBadge:
        rect = layout.statusBadge;
        break;
    case Part::expandButton:
        rect = layout.expandButton;
        break;
    case Part::deleteButton:
        rect = layout.deleteButton;
        break;
    case Part::historyButton:
        rect = layout.historyButton;
        break;
    case Part::text:
        rect = layout.text;
        break;
    default:
        rect = QRectF(layout.card);
        break;
    }
    // The part itself is tested, not its card: a tall card can be in view while its button is
    // scrolled out.
    const QRect local = rect.toAlignedRect();
    if (!local.intersects(viewport()->rect())) {
        return std::nullopt;
    }
    return QRect(viewport()->mapToGlobal(local.topLeft()), local.size());
}

void DialogTimelineView::updateGeometries()
{
    // The width is passed on first, because the heights of the rows depend on it and the base
    // class works with those heights.
    extents_.setViewportWidth(viewport()->width());
    ExactExtentItemView::updateGeometries();
}

void DialogTimelineView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void DialogTimelineView::paintEvent(QPaintEvent* event)
{
    const int count = model_.rowCount();
    if (count == 0) {
        return;
    }
    // Read at every paint: the theme sets the palette after the view is built and when it changes.
    delegate_->setColors(SidebarColors::fromPalette(palette()));
    // Comes before the first entryRect() below, since measuring a card can change its height and
    // so move the rows after it.
    measureRowsInView();
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int first = std::max(0, rowAtViewportY(std::max(geometry().padding, area.top())));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.widget = this;
    QStringList painted;
    for (int row = first; row < count; ++row) {
        const QRect rect = entryRect(row);
        // Rows follow one another downwards, so the first one below the painted area ends the
        // loop.
        if (rect.top() > area.bottom()) {
            break;
        }
        if (rect.bottom() < area.top()) {
            continue;
        }
        option.rect = rect;
        // One option serves all the rows, so the flag is set or cleared for each; left alone, it
        // would carry over from the hovered row to those below it.
        option.state.setFlag(QStyle::State_MouseOver, row == hoveredRow());
        delegate_->paint(&painter, option, model_.index(row));
        if (model_.at(row).kind == TimelineKind::dialog) {
            painted.append(model_.at(row).item().dialog.id);
        }
    }
    // The strips of the cards in view; rows that come later repaint their card.
    if (attachmentStrip_ != nullptr) {
        attachmentStrip_->feed().watch(painted);
    }
}

// Extends a running selection first, on the pressed row, and then sets hover and cursor, which go
// by the row under the pointer now.
void DialogTimelineView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (pressedRow_ >= 0 && QLineF(pressPosition_, point).length() > kClickSlop) {
        // Stays set until the next recorded press, so a drag that comes back to its start is still
        // no click.
        pressTravelled_ = true;
    }
    if (selecting_ && event->buttons().testFlag(Qt::LeftButton) && pressedRow_ >= 0) {
        // The selection follows the pointer beyond the text, on the card it started on.
        if (const std::optional<int> offset = textOffsetAt(pressedRow_, point)) {
            setSelection([&](DialogCardTextSelection& selection) { selection.extendTo(*offset); });
        }
    }
    const QModelIndex index = indexAt(point);
    const DialogTimelineEntry* entry = index.isValid() ? entryAt(index.row()) : nullptr;
    setHoveredRow(entry != nullptr && entry->kind == TimelineKind::dialog ? index.row() : -1);
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // Holds a value only for a dialog entry, so the next line may read entry->item(). The strip is
    // asked before the card's parts, in the same order as in mousePressEvent().
    const std::optional<AttachmentStripHit> tile =
        entry != nullptr ? attachmentHitAt(index.row(), point) : std::nullopt;
    setHoveredTile(tile.has_value() ? entry->item().dialog.id : QString(), tile.has_value() ? tile->index : -1);
    if (tile.has_value()) {
        cursor = Qt::PointingHandCursor;
    } else if (entry != nullptr && entry->kind == TimelineKind::dialog) {
        const Part part = delegate_->partAt(entryRect(index.row()), *entry, point);
        cursor = part == Part::text ? Qt::IBeamCursor : isButton(part) ? Qt::PointingHandCursor : Qt::ArrowCursor;
    } else if (entry != nullptr && entry->kind == TimelineKind::notes) {
        cursor =
            delegate_->notesLinkAt(entryRect(index.row()), *entry, point) ? Qt::PointingHandCursor : Qt::IBeamCursor;
    }
    viewport()->setCursor(cursor);
}

// No move event follows once the pointer is outside, so without this the last card and tile would
// stay hovered.
void DialogTimelineView::leaveEvent(QEvent* event)
{
    setHoveredRow(-1);
    setHoveredTile(QString(), -1);
    QAbstractItemView::leaveEvent(event);
}

void DialogTimelineView::wheelEvent(QWheelEvent* event)
{
    // Sent for each wheel event, also when the list is at its end and does not move.
    emit userScrolled();
    QAbstractItemView::wheelEvent(event);
}

// Clears the record of the last press before the first return, so that a press that leads nowhere
// leaves no old row for the release to act on. Only the left button on its own goes on to set
// pressedRow_.
void DialogTimelineView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    const DialogTimelineEntry* entry = index.isValid() ? entryAt(index.row()) : nullptr;
    event->accept();
    pressedRow_ = -1;
    pressedPart_ = Part::none;
    pressedTile_.reset();
    selecting_ = false;
    // A press anywhere dismisses the selection; one on a card's text starts the next.
    setSelection([](DialogCardTextSelection& selection) { selection.clear(); });
    if (entry == nullptr) {
        return;
    }
    // buttons() holds all the buttons now down, so this is false when the left one is pressed
    // while another is held.
    const bool primaryOnly = event->buttons() == Qt::LeftButton;
    if (entry->kind == TimelineKind::notes) {
        // No return follows: the press is also recorded below, so that the release can open a link
        // in the notes.
        if (notesDoubleClick_.press(qint64(event->timestamp()), event->position(), primaryOnly)) {
            emit notesDoubleClicked();
        }
    }
    const Part part = delegate_->partAt(entryRect(index.row()), *entry, point);
    // Stands before the primaryOnly test, which would drop the right button. pressedRow_ is still
    // -1 here, so the release that follows does nothing.
    if (entry->kind == TimelineKind::dialog && part == Part::statusBadge && event->button() == Qt::RightButton) {
        emit statusMenuRequested(entry->item().dialog.id, event->globalPosition().toPoint());
        return;
    }
    if (!primaryOnly) {
        return;
    }
    pressedRow_ = index.row();
    pressedPart_ = part;
    pressPosition_ = point;
    pressTravelled_ = false;
    // A tile's buttons stand out over the text, so the strip is asked first.
    if (const std::optional<AttachmentStripHit> tile = attachmentHitAt(index.row(), point)) {
        pressedPart_ = Part::attachments;
        pressedTile_ = tile;
    } else if (part == Part::text) {
        if (const std::optional<int> offset = textOffsetAt(index.row(), point)) {
            selecting_ = true;
            setSelection(
                [&](DialogCardTextSelection& selection) { selection.start(entry->item().dialog.id, *offset); });
        }
    }
}

// Qt delivers this event in place of the second press. Without passing it on, pressedRow_ would
// still be -1 at the second release, and two quick clicks on a button would count as one.
void DialogTimelineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click; the rows tell double presses apart themselves.
    mousePressEvent(event);
}

// Takes the record of the press and clears it at once, so that a slot run by one of the signals
// below finds no press in progress.
void DialogTimelineView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int pressedRow = std::exchange(pressedRow_, -1);
    const Part pressedPart = std::exchange(pressedPart_, Part::none);
    const std::optional<AttachmentStripHit> pressedTile = std::exchange(pressedTile_, std::nullopt);
    selecting_ = false;
    event->accept();
    // The model may have lost rows since the press, so the stored row is checked before at() is
    // called.
    if (event->button() != Qt::LeftButton || pressedRow < 0 || pressedRow >= model_.rowCount()) {
        return;
    }
    const DialogTimelineEntry& entry = model_.at(pressedRow);
    const QRect rect = entryRect(pressedRow);
    // The distance is tested here as well, for a release that no move event came before. From (10,
    // 10) a release at (13, 12) is 3.6 away and a click; one at (13, 13) is 4.2 away and is not.
    const bool click = !pressTravelled_ && QLineF(pressPosition_, point).length() <= kClickSlop;
    if (click) {
        // A click selects nothing.
        setSelection([](DialogCardTextSelection& selection) { selection.clear(); });
    }
    if (entry.kind == TimelineKind::notes) {
        if (click) {
            if (const std::optional<QUrl> url = delegate_->notesLinkAt(rect, entry, point)) {
                emit notesLinkActivated(*url);
            }
        }
        return;
    }
    if (entry.kind != TimelineKind::dialog) {
        return;
    }
    // A copy of its own, so that it stays valid if a slot changes the model while the signal is
    // being handled.
    const QString id = entry.item().dialog.id;
    const Part part = delegate_->partAt(rect, entry, point);
    if (pressedTile.has_value()) {
        // Distance does not count here: the release has to give the same hit as the press, so
        // sliding off to another tile or button cancels the request.
        if (attachmentHitAt(pressedRow, point) == pressedTile) {
            emitAttachmentRequest(id, *pressedTile);
        }
        return;
    }
    if (isButton(pressedPart)) {
        // Buttons, too, ignore the distance; leaving the button before the release cancels it.
        if (part == pressedPart) {
            clickButton(id, part);
        }
        return;
    }
    // Dragging to select is no click.
    // The strip takes its taps, between its tiles too, so they never open the prompt.
    if (!click || part == Part::none || part == Part::attachments || isButton(part)) {
        return;
    }
    // Stays empty for a click on the card outside its text.
    std::optional<int> offset;
    if (part == Part::text) {
        const DialogTimelineDelegate::CardLayout layout = delegate_->cardLayout(rect, entry);
        offset = delegate_->preview(entry, layout)->sourceTextOffsetAt(QPointF(point) - layout.text.topLeft());
    }
    emit cardClicked(id, offset);
}

// Shared by the mouse release and the press actions of accessibleRowParts(), so both ways raise
// the same signals.
void DialogTimelineView::clickButton(const QString& dialogId, Part part)
{
    // A lambda, so that the card is laid out only for the two signals that carry a rectangle. A
    // button out of view gives an empty one.
    const auto global = [&] { return globalPartRect(dialogId, part).value_or(QRect()); };
    switch (part) {
    case Part::statusBadge:
        emit statusBadgeClicked(dialogId);
        return;
    case Part::expandButton:
        emit expandClicked(dialogId);
        return;
    case Part::historyButton:
        emit versionHistoryClicked(dialogId);
        return;
    case Part::deleteButton:
        emit deleteClicked(dialogId);
        return;
    case Part::reorderButton:
        emit reorderClicked(dialogId, global());
        return;
    case Part::copyButton:
        emit copyClicked(dialogId);
        return;
    case Part::copyMenuButton:
        emit copyMenuClicked(dialogId, global());
        return;
    default:
        return;
    }
}

// A prompt's name joins its status, its number counted from 1 and the first line of its text:
// status "draft", index 2 and "Fix the parser" give "draft, prompt 3, Fix the parser".
QString DialogTimelineView::accessibleRowName(int row) const
{
    const DialogTimelineEntry* entry = entryAt(row);
    if (entry == nullptr) {
        return {};
    }
    switch (entry->kind) {
    case TimelineKind::notes:
        return QStringLiteral("Notes, ") + entry->notes.section(QLatin1Char('\n'), 0, 0);
    case TimelineKind::hint:
        return DialogTimelineEntry::hintText;
    case TimelineKind::dialog:
        break;
    }
    // Trimmed before the first line is cut out, so that blank lines at the start do not leave the
    // name without text.
    const QString text = dialogBodyText(entry->item()).trimmed();
    QStringList parts{entry->item().dialog.status, QStringLiteral("prompt %1").arg(entry->index + 1),
                      text.section(QLatin1Char('\n'), 0, 0).trimmed()};
    // A missing status or an empty prompt would otherwise leave a stray separator in the name.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

// Selected means the active dialog here; the text selection has no part in it.
bool DialogTimelineView::isAccessibleRowSelected(int row) const
{
    const DialogTimelineEntry* entry = entryAt(row);
    return entry != nullptr && entry->kind == TimelineKind::dialog &&
           delegate_->isActiveDialog(entry->item().dialog.id);
}

// Returns false when nothing was done, which is the case for the hint and for a row out of range.
bool DialogTimelineView::activateRow(int row)
{
    const DialogTimelineEntry* entry = entryAt(row);
    if (entry == nullptr || entry->kind == TimelineKind::hint) {
        return false;
    }
    if (entry->kind == TimelineKind::notes) {
        // The notes open on a double click; a screen reader's press is that gesture.
        emit notesDoubleClicked();
        return true;
    }
    // There is no pointer position to take a text offset from, so none is sent.
    emit cardClicked(entry->item().dialog.id, std::nullopt);
    return true;
}

// Only dialog rows have parts. The press actions keep the dialog id and not the row, so they still
// reach the right card after rows have moved. They also hold a plain pointer to the view and must
// not run once it is gone.
std::vector<AccessibleRowPart> DialogTimelineView::accessibleRowParts(int row) const
{
    const DialogTimelineEntry* entry = entryAt(row);
    if (entry == nullptr || entry->kind != TimelineKind::dialog) {
        return {};
    }
    const QString id = entry->item().dialog.id;
    const DialogTimelineDelegate::CardLayout layout = delegate_->cardLayout(entryRect(row), *entry);
    // Listing the parts changes nothing, but the press actions emit signals and call
    // clickButton(), which need a view that is not const.
    auto* self = const_cast<DialogTimelineView*>(this);
    std::vector<AccessibleRowPart> parts;
    const auto button = [&](Part part, const QRectF& rect, QString name) {
        parts.push_back({.role = QAccessible::Button,
                         .name = std::move(name),
                         .rect = rect.toAlignedRect(),
                         .press = [self, id, part] { self->clickButton(id, part); }});
    };
    button(Part::statusBadge, layout.statusBadge, QStringLiteral("Status: ") + entry->item().dialog.status);
    button(Part::expandButton, layout.expandButton,
           DialogTimelineDelegate::toolTipFor(Part::expandButton, layout.effectivelyExpanded));
    for (const Part part :
         {Part::historyButton, Part::deleteButton, Part::reorderButton, Part::copyButton, Part::copyMenuButton}) {
        const QRectF rect = part == Part::historyButton   ? layout.historyButton
                            : part == Part::deleteButton  ? layout.deleteButton
                            : part == Part::reorderButton ? layout.reorderButton
                            : part == Part::copyButton    ? layout.copyButton
                                                          : layout.copyMenuButton;
        button(part, rect, DialogTimelineDelegate::toolTipFor(part, false));
    }
    const std::vector<AttachmentStripTile>& tiles = layout.attachmentTiles.tiles;
    for (std::size_t index = 0; index < tiles.size(); ++index) {
        const AttachmentStripTile& tile = tiles[index];
        // Tiles and rectangles match by index, so both have to come from this one layout.
        const QRect rect = layout.attachmentTiles.rects[index];
        // The action holds a copy of the tile, so it stays with the attachment this part was named
        // after, even if the strip has changed by the time it is pressed.
        const auto request = [self, id, tile](AttachmentStripHit::Target target) {
            return [self, id, tile, target] {
                emit self->attachmentActionRequested(id, tile.attachmentId,
                                                     AttachmentStripModel::actionFor(tile, target));
            };
        };
        // The counting tile gives a single part, as it has no buttons.
        if (tile.kind == AttachmentStripTile::Kind::overflow) {
            parts.push_back({.name = QStringLiteral("Show %1 more attachments").arg(tile.hiddenCount),
                             .rect = rect,
                             .press = request(AttachmentStripHit::Target::tile)});
            continue;
        }
        const QString& fileName = tile.descriptor.fileName;
        // All three are listed whether or not the tile is hovered, unlike in attachmentHitAt(), so
        // the buttons can be reached without a pointer.
        for (const auto target : {AttachmentStripHit::Target::tile, AttachmentStripHit::Target::downloadButton,
                                  AttachmentStripHit::Target::removeButton}) {
            parts.push_back({.name = AttachmentStripLayout::toolTipFor(target, fileName),
                             .rect = target == AttachmentStripHit::Target::tile ? rect
                                     : target == AttachmentStripHit::Target::downloadButton
                                         ? AttachmentStripLayout::downloadButtonRect(rect)
                                         : AttachmentStripLayout::removeButtonRect(rect),
                             .press = request(target)});
        }
    }
    // Last, so that the parts before it keep their places while it comes and goes.
    if (!layout.importSpinner.isEmpty()) {
        parts.push_back({.role = QAccessible::Animation,
                         .name = QStringLiteral("Importing attachments"),
                         .rect = layout.importSpinner.toAlignedRect()});
    }
    return parts;
}

QString DialogTimelineView::toolTipAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    const DialogTimelineEntry* entry = index.isValid() ? entryAt(index.row()) : nullptr;
    if (entry == nullptr || entry->kind != TimelineKind::dialog) {
        return {};
    }
    if (const std::optional<AttachmentStripHit> hit = attachmentHitAt(index.row(), point)) {
        const std::vector<AttachmentStripTile> tiles = attachmentTiles(entry->item().dialog.id);
        // The index is in range because attachmentHitAt() has just found it among the tiles of the
        // same card.
        const AttachmentStripTile& tile = tiles[std::size_t(hit->index)];
        return tile.kind == AttachmentStripTile::Kind::attachment
                   ? AttachmentStripLayout::toolTipFor(hit->target, tile.descriptor.fileName)
                   : QString();
    }
    const QRect rect = entryRect(index.row());
    const Part part = delegate_->partAt(rect, *entry, point);
    // The card is laid out only for the expand button, whose tip differs with the state; the other
    // parts pass false.
    const bool expanded = part == Part::expandButton && delegate_->cardLayout(rect, *entry).effectivelyExpanded;
    return DialogTimelineDelegate::toolTipFor(part, expanded);
}

// Tips go by the part under the pointer and not by the row, so a tooltip event is dealt with here
// and does not reach the base class. An empty tip hides the one still showing from another part.
bool DialogTimelineView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, viewport());
        }
        return true;
    }
    return QAbstractItemView::viewportEvent(event);
}

} // namespace quillory
