#pragma once

#include "application/workspace/pane/dialog_timeline_entry.h"
#include "presentation/shared/cached_picture_painter.h"
#include "presentation/workspace/sidebar/sidebar_colors.h"
#include "presentation/workspace/timeline/dialog_card_attachment_strip.h"
#include "presentation/workspace/timeline/dialog_timeline_layout_metrics.h"

#include <QRectF>
#include <QStyledItemDelegate>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class DialogCardTextSelection;
class DialogPromptPreview;
class DialogTimelineExtents;
class NotesTextLayout;

// Paints the rows of the timeline: prompt cards (status badge, expand button, version, history,
// delete and reorder buttons, the prompt's text with its matches, the attachment tiles, the tag,
// attachment, age and date badges and the copy button), the notes card and the hint, each at the
// exact height the extents give it. No widget per row: the view hit-tests the rectangles below.
class DialogTimelineDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Part {
        none,
        card,
        statusBadge,
        expandButton,
        versionBadge,
        historyButton,
        deleteButton,
        reorderButton,
        text,
        attachments,
        copyButton,
        copyMenuButton,
        notesCard,
    };

    // Where the parts of a prompt card lie, in view coordinates.
    struct CardLayout {
        QRect card;
        QRectF content;
        QRectF statusBadge;
        QRectF expandButton;
        // Beside the expand button while files are being imported into the prompt; empty otherwise.
        QRectF importSpinner;
        QRectF versionBadge;
        QRectF historyButton;
        QRectF deleteButton;
        QRectF reorderButton;
        QRectF text;
        QRectF attachments;
        // The strip's tiles inside `attachments`, once its rows are known.
        DialogCardAttachmentStrip::Tiles attachmentTiles;
        QRectF metadata;
        QRectF copyButton;
        QRectF copyMenuButton;
        std::vector<DialogTimelineLayoutMetrics::MetadataItem> badges;
        std::vector<QRectF> badgeRects;
        bool effectivelyExpanded = false;
    };

    // Where the parts of the notes card lie, in view coordinates.
    struct NotesLayout {
        QRect card;
        QRectF iconBox;
        QRectF title;
        QRectF box;
        QRectF accent;
        QRectF text;
    };

    explicit DialogTimelineDelegate(const DialogTimelineExtents& extents, QObject* parent = nullptr);

    void setColors(const SidebarColors& colors) { colors_ = colors; }
    void setActiveDialogId(const std::optional<QString>& dialogId) { activeDialogId_ = dialogId; }
    bool isActiveDialog(const QString& dialogId) const { return activeDialogId_ == dialogId; }
    void setConversationId(const QString& conversationId) { conversationId_ = conversationId; }
    // Without one the cards show no attachment tiles.
    void setAttachmentStrip(const DialogCardAttachmentStrip* strip) { attachmentStrip_ = strip; }
    void setTextSelection(const DialogCardTextSelection* selection) { textSelection_ = selection; }
    // The prompt a file drag points at (its card is the open prompt's): drawn as the drop target.
    void setDropTargetDialogId(const std::optional<QString>& dialogId) { dropTargetDialogId_ = dialogId; }
    bool isDropTarget(const QString& dialogId) const
    {
        return dropTargetDialogId_ == dialogId && activeDialogId_ == dialogId;
    }
    // Which prompts are taking in files, and how far the spinner shown on their cards has turned.
    void setImportActivity(std::function<bool(const QString& dialogId)> isImporting)
    {
        isImporting_ = std::move(isImporting);
    }
    void setImportSpinnerTurn(qreal turn) { importSpinnerTurn_ = turn; }
    bool isImporting(const QString& dialogId) const { return isImporting_ && isImporting_(dialogId); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    CardLayout cardLayout(const QRect& entryRect, const DialogTimelineEntry& entry) const;
    NotesLayout notesLayout(const QRect& entryRect) const;
    Part partAt(const QRect& entryRect, const DialogTimelineEntry& entry, const QPointF& point) const;
    // The prompt's text laid out where the card draws it.
    std::unique_ptr<DialogPromptPreview> preview(const DialogTimelineEntry& entry, const CardLayout& layout) const;
    std::unique_ptr<NotesTextLayout> notesText(const DialogTimelineEntry& entry, const NotesLayout& layout) const;
    std::optional<QUrl> notesLinkAt(const QRect& entryRect, const DialogTimelineEntry& entry,
                                    const QPointF& point) const;
    // The tooltip of a part: the expand button's follows what the card shows.
    static QString toolTipFor(Part part, bool effectivelyExpanded);

private:
    void paintCard(QPainter& painter, const QStyleOptionViewItem& option, const DialogTimelineEntry& entry) const;
    void paintNotes(QPainter& painter, const QRect& rect, const DialogTimelineEntry& entry) const;
    void paintHint(QPainter& painter, const QRect& rect) const;
    void paintBadge(QPainter& painter, const QRectF& rect, const QString& text, const QColor& fill,
                    const QColor& color) const;

    const DialogTimelineExtents& extents_;
    SidebarColors colors_;
    std::optional<QString> activeDialogId_;
    QString conversationId_;
    const DialogCardAttachmentStrip* attachmentStrip_ = nullptr;
    const DialogCardTextSelection* textSelection_ = nullptr;
    std::optional<QString> dropTargetDialogId_;
    std::function<bool(const QString&)> isImporting_;
    qreal importSpinnerTurn_ = 0;
    // The cards' surfaces and copy buttons: rasterising their antialiased outlines was the largest
    // part of painting a card.
    mutable CachedPicturePainter surfaces_;
};

} // namespace quillory
