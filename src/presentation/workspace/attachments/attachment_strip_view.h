#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace quillory {

class AttachmentStripModel;
class AttachmentThumbnailCache;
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
    enum class Target { tile, removeButton, downloadButton };
    struct Hit {
        int index = -1;
        Target target = Target::tile;
    };

    std::optional<Hit> hitAt(const QPoint& position) const;
    void setHovered(std::optional<int> index);
    void paintTile(QPainter& painter, const AttachmentStripTile& tile, const QRect& rect);
    void paintFileFace(QPainter& painter, const QString& label, const QRect& rect) const;
    void paintButton(QPainter& painter, const QRect& rect, bool neutral, bool remove) const;
    QSize thumbnailPixelSize() const;

    AttachmentStripModel& model_;
    AttachmentThumbnailCache& thumbnails_;
    std::optional<int> hovered_;
    std::optional<Hit> pressed_;
};

} // namespace quillory
