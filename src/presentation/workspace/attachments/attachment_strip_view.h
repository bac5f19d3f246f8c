#pragma once

#include "presentation/workspace/attachments/attachment_strip_layout.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace quillory {

class AttachmentStripModel;
class AttachmentThumbnailCache;
class AttachmentTileHoverAnimation;
struct AttachmentStripTile;

// A prompt's attachments as one painted strip of tiles (no widget per tile): image thumbnails,
// extension tiles and the tile counting the hidden ones. A hovered tile shows its remove and
// download buttons. The view only reports what the user asked for; AttachmentTileActions does it.
//
// Hook-up (the prompt card): one model and view per card, the workspace's one thumbnail cache,
// and an AttachmentTileActions over them; the card feeds the model its prompt's attachment rows
// and the pane's expanded flag, and expandRequested sets that flag.
class AttachmentStripView final : public QWidget {
    Q_OBJECT

public:
    AttachmentStripView(AttachmentStripModel& model, AttachmentThumbnailCache& thumbnails, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The tile under `position`, as an index into the model's tiles; none between tiles.
    std::optional<int> tileAt(const QPoint& position) const;
    QRect tileRect(int index) const;
    std::optional<int> hoveredTile() const { return hovered_; }

signals:
    void openRequested(const QString& attachmentId);
    void downloadRequested(const QString& attachmentId);
    void removeRequested(const QString& attachmentId);
    void expandRequested();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<AttachmentStripHit> hitAt(const QPoint& position) const;
    void setHovered(std::optional<int> index);

    AttachmentStripModel& model_;
    AttachmentThumbnailCache& thumbnails_;
    AttachmentTileHoverAnimation* hoverAnimation_;
    std::optional<int> hovered_;
    std::optional<AttachmentStripHit> pressed_;
};

} // namespace quillory
