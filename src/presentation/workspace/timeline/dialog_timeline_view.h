#pragma once

#include "application/workspace/pane/dialog_timeline_model.h"
#include "presentation/shared/exact_extent_item_view.h"
#include "presentation/workspace/attachments/attachment_strip_layout.h"
#include "presentation/workspace/timeline/dialog_card_text_selection.h"
#include "presentation/workspace/timeline/dialog_timeline_delegate.h"
#include "presentation/workspace/timeline/dialog_timeline_extents.h"
#include "presentation/workspace/timeline/notes_double_click_detector.h"

class QVariantAnimation;

#include <functional>
#include <memory>
#include <optional>

namespace quillory {

class AttachmentImportActivity;
class AttachmentThumbnailCache;
class AttachmentTileHoverAnimation;
class DialogAttachmentFeed;
class DialogCardAttachmentStrip;

// The task's timeline: the notes card, one card per prompt and the hint, inside 12 px of padding
// with 8 px between rows. Every row has the height its extents give, so the scroll range is known
// at once and only the rows in view are painted; nothing is built per row. The rows in view are
// measured exactly before they are painted; the others start from an estimate and are measured
// in small batches while the event loop is idle, keeping the row at the top of the view where it
// is on screen, so the first frame of a long task costs a screenful of measuring. Clicks are
// hit-tested on the painted layout and reported as the signals below. A screen reader reads a
// prompt card as "<status>, prompt N, <first line>", with its painted buttons and attachment
// tiles as its children.
class DialogTimelineView final : public ExactExtentItemView {
    Q_OBJECT

public:
    explicit DialogTimelineView(DialogTimelineModel& model, QWidget* parent = nullptr);
    ~DialogTimelineView() override;

    DialogTimelineExtents& extents() { return extents_; }
    const DialogTimelineExtents& extents() const { return extents_; }
    DialogTimelineDelegate& cardDelegate() const { return *delegate_; }
    void setActiveDialogId(const std::optional<QString>& dialogId);
    void setConversationId(const QString& conversationId);
    // The rows must be measured again (an expansion, the search's matches, the layout).
    void remeasure();
    // The cards' attachment strips: the rows of the prompts in view and their thumbnails. Both
    // must outlive the view; without them the cards show no tiles.
    void setCardAttachments(DialogAttachmentFeed& feed, AttachmentThumbnailCache& thumbnails);
    // A card's tiles as painted, and where one lies in viewport coordinates (for the views and
    // their tests); none when the card is not in the timeline or its rows have not come.
    std::vector<AttachmentStripTile> attachmentTiles(const QString& dialogId) const;
    std::optional<QRect> attachmentTileRect(const QString& dialogId, int tileIndex) const;
    // The imports of files into prompts: a card whose prompt takes in files shows a spinner beside
    // its expand button while they run. Must outlive the view.
    void setImportActivity(const AttachmentImportActivity& activity);
    // The open prompt's card while a file drag points at it (none otherwise): drawn as the place
    // the files will go.
    void setDropTargetDialogId(const std::optional<QString>& dialogId);

    int rowOfDialog(const QString& dialogId) const;
    // The card's rectangle in global coordinates, when it is in the view.
    std::optional<QRect> globalCardRect(const QString& dialogId) const;
    std::optional<QRect> globalPartRect(const QString& dialogId, DialogTimelineDelegate::Part part) const;
    // The text selected by dragging over a card's text (what Ctrl+C copies), empty for none.
    QString selectedText() const;
    // The tooltip shown over a point of the viewport, for the views and their tests.
    QString toolTipAt(const QPoint& point) const;

    QString accessibleRowName(int row) const override;
    bool isAccessibleRowSelected(int row) const override;
    bool activateRow(int row) override;
    std::vector<AccessibleRowPart> accessibleRowParts(int row) const override;

signals:
    // A press and release on a card (not on one of its buttons) no more than 4 px apart; on the
    // prompt's text with the stored offset under the pointer.
    void cardClicked(const QString& dialogId, std::optional<int> sourceOffset);
    void statusBadgeClicked(const QString& dialogId);
    void statusMenuRequested(const QString& dialogId, const QPoint& globalPosition);
    void expandClicked(const QString& dialogId);
    void versionHistoryClicked(const QString& dialogId);
    void deleteClicked(const QString& dialogId);
    void reorderClicked(const QString& dialogId, const QRect& globalAnchor);
    void copyClicked(const QString& dialogId);
    void copyMenuClicked(const QString& dialogId, const QRect& globalAnchor);
    void notesLinkActivated(const QUrl& url);
    // A card's attachment tile or one of its buttons was pressed and released on it; the tile
    // counting the hidden ones gives `expand` and no attachment.
    void attachmentActionRequested(const QString& dialogId, const QString& attachmentId, AttachmentStripAction action);
    void notesDoubleClicked();
    // The user moved the timeline (wheel, scroll bar, keys): a pending restore of the offset gives way.
    void userScrolled();

protected:
    void updateGeometries() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void rowsChanged() override;
    const DialogTimelineEntry* entryAt(int row) const;
    // What a click on one of a prompt card's buttons does.
    void clickButton(const QString& dialogId, DialogTimelineDelegate::Part part);
    // The attachment tile or button of a prompt card under a point of the viewport.
    std::optional<AttachmentStripHit> attachmentHitAt(int row, const QPoint& point) const;
    void setHoveredTile(const QString& dialogId, int tileIndex);
    void syncTileButtons();
    void emitAttachmentRequest(const QString& dialogId, const AttachmentStripHit& hit);
    // The shown-text offset under a point, on the card of `row`, between characters.
    std::optional<int> textOffsetAt(int row, const QPoint& point) const;
    void setSelection(const std::function<void(DialogCardTextSelection&)>& change);
    // Spins while any listed prompt takes in files, and repaints the spinners in view.
    void syncImportSpinner();
    void repaintImportSpinners();

    DialogTimelineModel& model_;
    DialogTimelineExtents extents_;
    DialogTimelineDelegate* delegate_;
    NotesDoubleClickDetector notesDoubleClick_;
    int pressedRow_ = -1;
    QPoint pressPosition_;
    // A press that wandered off is a drag even when it comes back to where it started.
    bool pressTravelled_ = false;
    DialogTimelineDelegate::Part pressedPart_ = DialogTimelineDelegate::Part::none;
    std::unique_ptr<DialogCardAttachmentStrip> attachmentStrip_;
    AttachmentTileHoverAnimation* tileHover_;
    // The attachment tile the pointer is on: its prompt and index; -1 for none.
    QString hoveredTileDialogId_;
    int hoveredTileIndex_ = -1;
    std::optional<AttachmentStripHit> pressedTile_;
    DialogCardTextSelection selection_;
    bool selecting_ = false;
    const AttachmentImportActivity* importActivity_ = nullptr;
    QVariantAnimation* importSpin_;
};

} // namespace quillory
