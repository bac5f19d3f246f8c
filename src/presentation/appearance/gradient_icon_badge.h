#pragma once

#include "presentation/appearance/app_glyph.h"

#include <QColor>
#include <QWidget>

namespace quillory {

// A 32 px rounded square filled with a left-to-right gradient and a white 15 px glyph.
class GradientIconBadge final : public QWidget {
    Q_OBJECT

public:
    static constexpr int size = 32;
    static constexpr int glyphSize = 15;

    explicit GradientIconBadge(AppGlyph glyph, QWidget* parent = nullptr);

    void setColors(const QColor& start, const QColor& end);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppGlyph glyph_;
    QColor start_;
    QColor end_;
};

} // namespace quillory
