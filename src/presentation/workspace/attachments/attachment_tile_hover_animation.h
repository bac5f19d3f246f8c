#pragma once

#include <QObject>
#include <QString>
#include <QVariantAnimation>

namespace quillory {

// The fade and growth of the hovered attachment tile's buttons: 140 ms in when the pointer comes
// onto a tile, 140 ms out when it leaves the strip. A tile is named by a key its strip chooses
// (a tile index, or a prompt and an index in the timeline); changed() asks for a repaint of the
// one tile whose buttons move, nothing else.
class AttachmentTileHoverAnimation final : public QObject {
    Q_OBJECT

public:
    static constexpr int kDurationMs = 140;

    explicit AttachmentTileHoverAnimation(QObject* parent = nullptr);

    // The tile under the pointer, or an empty key for none. A new tile starts from hidden; the
    // buttons of a tile left for none fade out before the key goes.
    void setHoveredKey(const QString& key);
    // The tile whose buttons are drawn (the hovered one, or the one fading out).
    const QString& key() const { return key_; }
    // Whether the pointer is on that tile (not just its fading buttons).
    bool isHovered() const { return hovered_; }
    // 0 hidden to 1 shown, linear in time; the painter eases the size.
    qreal progress() const { return progress_; }

signals:
    void changed();

private:
    void runTo(qreal target);

    QVariantAnimation animation_;
    QString key_;
    bool hovered_ = false;
    qreal progress_ = 0;
};

} // namespace quillory
