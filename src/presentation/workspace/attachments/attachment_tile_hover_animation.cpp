/*
 * Turns changes of the hovered key into a progress value between 0 and 1. setHoveredKey stores the
 * key and the direction, runTo animates from the current progress, and animation steps and key
 * changes emit changed(). The key outlives the hover until the fade-out ends.
 */
#include "presentation/workspace/attachments/attachment_tile_hover_animation.h"

#include <algorithm>
#include <cmath>

namespace quillory {

AttachmentTileHoverAnimation::AttachmentTileHoverAnimation(QObject* parent)
    : QObject(parent)
{
    animation_.setEasingCurve(QEasingCurve::Linear);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toReal();
        emit changed();
    });
    connect(&animation_, &QVariantAnimation::finished, this, [this] {
        if (!hovered_ && progress_ <= 0 && !key_.isEmpty()) {
            key_.clear();
            emit changed();
        }
    });
}

void AttachmentTileHoverAnimation::setHoveredKey(const QString& key)
{
    if (key.isEmpty()) {
        if (!hovered_) {
            return;
        }
        hovered_ = false;
        runTo(0);
        return;
    }
    if (hovered_ && key == key_) {
        return;
    }
    // Moving straight to another tile drops the old tile's buttons without a fade-out.
    if (key != key_) {
        animation_.stop();
        key_ = key;
        progress_ = 0;
    }
    hovered_ = true;
    runTo(1);
    emit changed();
}

void AttachmentTileHoverAnimation::runTo(qreal target)
{
    animation_.stop();
    const qreal distance = std::abs(target - progress_);
    if (distance <= 0) {
        if (target <= 0 && !key_.isEmpty()) {
            key_.clear();
            emit changed();
        }
        return;
    }
    animation_.setStartValue(progress_);
    animation_.setEndValue(target);
    // The time scales with the distance left: turning back at 0.5 takes 70 ms. The floor of 1
    // avoids a zero duration.
    animation_.setDuration(std::max(1, int(std::lround(kDurationMs * distance))));
    animation_.start();
}

} // namespace quillory
