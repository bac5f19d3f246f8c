#pragma once

#include <QWidget>

class QVariantAnimation;

namespace quillory {

// The composer's outline while a file drag points at it: a 1.5 px rounded border in the primary
// colour over the whole panel, faded in and out over 160 ms. It lies over its parent without
// taking a click, and is hidden while it draws nothing.
class ComposerDropSurface final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFadeMs = 160;
    static constexpr qreal kRadius = 14;
    static constexpr qreal kBorderWidth = 1.5;

    explicit ComposerDropSurface(QWidget& panel);

    void setDropTarget(bool isDropTarget);
    bool isDropTarget() const { return isDropTarget_; }
    // How far the outline has faded in, from 0 to 1.
    qreal opacity() const { return opacity_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isDropTarget_ = false;
    qreal opacity_ = 0;
    QVariantAnimation* fade_;
};

} // namespace quillory
