#pragma once

#include "presentation/appearance/app_glyph.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace quillory {

// The 32 px gradient badge at the start of a drawer tile, with a white symbol: a character of the
// fonts, or a glyph drawn in code for one they lack.
class DrawerTileBadge final : public QWidget {
    Q_OBJECT

public:
    static constexpr int size = 32;

    DrawerTileBadge(const QString& symbol, const QColor& start, const QColor& end, QWidget* parent = nullptr);
    DrawerTileBadge(AppGlyph glyph, const QColor& start, const QColor& end, QWidget* parent = nullptr);

    // The symbol drawn as text; empty for a glyph drawn in code.
    const QString& symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    std::optional<AppGlyph> glyph_;
    QColor start_;
    QColor end_;
};

} // namespace quillory
