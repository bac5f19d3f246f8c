#pragma once

#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace quillory {

// A small spinning arc in the accent colour, for work of unknown length.
class CircularProgressIndicator final : public QWidget {
    Q_OBJECT

public:
    explicit CircularProgressIndicator(int diameter = 28, QWidget* parent = nullptr);
    // Without a stroke width the arc is a tenth of the diameter, at least 2 px.
    CircularProgressIndicator(int diameter, qreal strokeWidth, QWidget* parent = nullptr);

    // One revolution of the arc.
    static constexpr int revolutionMs = 1400;

    qreal strokeWidth() const { return strokeWidth_; }

    // The arc this view draws, turned `turn` (0 to 1) of a revolution, inside `box`: for spinners
    // painted on a list's rows, which have no widget of their own.
    static void paintArc(QPainter& painter, const QRectF& box, qreal strokeWidth, qreal turn, const QColor& color);

    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int diameter_;
    qreal strokeWidth_;
    qreal turn_ = 0;
    QVariantAnimation* spin_;
};

} // namespace quillory
